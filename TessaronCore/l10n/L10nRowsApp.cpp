// Rows of the application window, menus, root view and tab bar.
// English key, Portuguese translation, same placeholders in the same order; new rows go above the
// null sentinel.
#include "TessaronCore/l10n/L10nTable.h"

#include <iterator>

namespace tessaron::L10nTable {

std::span<const L10nRow> rowsApp()
{
    // clang-format off
    static const L10nRow table[] = {
        {"Settings…", "Ajustes…"},
        {"Settings", "Ajustes"},
        {"Quit Tessaron MQ", "Sair do Tessaron MQ"},
        {"About Tessaron MQ", "Sobre o Tessaron MQ"},
        {"Check for Updates…", "Procurar atualizações…"},
        // Quitting while writes the user asked for finish.
        {"Finishing before quitting… — Tessaron MQ", "Terminando antes de sair… — Tessaron MQ"},
        {"Quitting without finishing — Tessaron MQ", "Saindo sem terminar — Tessaron MQ"},
        {"Finishing before quitting: %@.", "Terminando antes de sair: %@."},
        {"filing a message on %@", "protocolando uma mensagem em %@"},
        {"moving the position of %@", "movendo a posição de %@"},
        {"storing the password of %@ in the keyring", "guardando a senha de %@ no chaveiro"},
        {"removing the passwords of %@ from the keyring", "removendo as senhas de %@ do chaveiro"},
        {"Quitting without finishing filing a message on %@", "Saindo sem terminar de protocolar uma mensagem em %@"},
        {"Quitting without finishing moving the position of %@", "Saindo sem terminar de mover a posição de %@"},
        {"Quitting without finishing storing the password of %@ in the keyring",
         "Saindo sem terminar de guardar a senha de %@ no chaveiro"},
        {"Quitting without finishing removing the passwords of %@ from the keyring",
         "Saindo sem terminar de remover as senhas de %@ do chaveiro"},
        {"%@: no answer within %d s.", "%@: nenhuma resposta em %d s."},
        {"%@.", "%@."},
        {nullptr, nullptr},
    };
    // clang-format on
    return {table, std::size(table) - 1};
}

} // namespace tessaron::L10nTable
