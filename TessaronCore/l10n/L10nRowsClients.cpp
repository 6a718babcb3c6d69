// Rows of refusals of the clients and sessions.
// English key, Portuguese translation, same placeholders in the same order; new rows go above the
// null sentinel.
#include "TessaronCore/l10n/L10nTable.h"

#include <iterator>

namespace tessaron::L10nTable {

// rowsClients returns the client and session refusal rows as a read-only span of L10nRow. Each row
// pairs an English key with its Portuguese text, and the two must carry the same placeholders (%@,
// %d, %lld) in the same order. For example, each delivery-limit row carries two %d, the limit and
// the number of reads kept. A translation that dropped or swapped one would pair the arguments
// with the wrong slots. The span stops before the trailing null pair, so a range loop over it
// never meets nullptr.
std::span<const L10nRow> rowsClients()
{
    static const L10nRow table[] = {
        // A request that none of several bootstrap addresses answered.
        {"%@: none of the brokers at %@ answered within %d s", "%@: nenhum dos brokers em %@ respondeu em %d s"},
        {"%@: none of the brokers at %@ accepted a connection", "%@: nenhum dos brokers em %@ aceitou conexão"},
        {"%@: none of the brokers at %@ could be reached", "%@: nenhum dos brokers em %@ pôde ser alcançado"},
        {"This port answers, but not like the RabbitMQ management API. Check the address and the port (15672 by "
         "default).",
         "Essa porta responde, mas não como a API de gerenciamento do RabbitMQ. Confira o endereço e a porta (15672 "
         "por padrão)."},
        {"%@ did not confirm the publish (%@), so the message may have been filed. Look at the queue before filing it "
         "again.",
         "%@ não confirmou a publicação (%@), então a mensagem pode ter sido protocolada. Dê uma olhada na fila antes "
         "de protocolar de novo."},
        {"This is a stream queue. The management API cannot read a stream without disturbing it, so I won't read it "
         "here.",
         "Essa é uma fila stream. A API de gerenciamento não lê um stream sem mexer nele, então não vou ler aqui."},
        {"This quorum queue has a delivery limit of %d. Every read counts as a delivery: RabbitMQ keeps a message "
         "through %d reads and drops or dead-letters it on the next. I won't read it.",
         "Essa fila quorum tem limite de entrega %d. Cada leitura conta como uma entrega: o RabbitMQ mantém uma "
         "mensagem por %d leituras e, na seguinte, descarta a mensagem ou manda para a dead-letter. Não vou ler."},
        {"This quorum queue has RabbitMQ's default delivery limit of %d. Every read counts as a delivery: RabbitMQ "
         "keeps a message through %d reads and drops or dead-letters it on the next. I won't read it. A policy with "
         "\u201cdelivery-limit\u201d set to -1 would lift the limit.",
         "Essa fila quorum tem o limite de entrega padrão do RabbitMQ, %d. Cada leitura conta como uma entrega: o "
         "RabbitMQ mantém uma mensagem por %d leituras e, na seguinte, descarta a mensagem ou manda para a "
         "dead-letter. Não vou ler. Uma policy com \u201cdelivery-limit\u201d em -1 tiraria o limite."},
        {"I couldn't write brokers.json, so this broker is still on file, passwords and all. Check that your data "
         "folder is writable, then try again.",
         "Não consegui gravar o brokers.json, então este broker continua registrado, com senhas e tudo. Confira se dá "
         "para escrever na sua pasta de dados e tente de novo."},
        {"I couldn't write brokers.json, so the favourite did not change. Check that your data folder is writable, "
         "then try again.",
         "Não consegui gravar o brokers.json, então o favorito não mudou. Confira se dá para escrever na sua pasta de "
         "dados e tente de novo."},
        {"its answer passed 1 MiB, far more than any schema, so I stopped reading it",
         "a resposta passou de 1 MiB, muito mais que qualquer schema, então parei de ler"},
        {"%@ did not answer the read (%@) after receiving it, so it may have taken and requeued the messages: they "
         "would now be marked redelivered.",
         "%@ não respondeu à leitura (%@) depois de recebê-la, então pode ter pegado e devolvido as mensagens: agora "
         "elas estariam marcadas como reentregues."},
        {"the broker refused these credentials: %@", "o broker recusou estas credenciais: %@"},
        {"%@: the broker did not answer within %d s", "%@: o broker não respondeu em %d s"},
        {"%@: the broker at %@ did not answer within %d s", "%@: o broker em %@ não respondeu em %d s"},
        {"%@: %@, the leader of %@, did not answer within %d s", "%@: %@, líder de %@, não respondeu em %d s"},
        {"%@: %@, the leader of %@, has left the cluster", "%@: %@, líder de %@, saiu do cluster"},
        {"%@: nothing came within %d s, though the cluster holds more of it",
         "%@: nada chegou em %d s, embora o cluster guarde mais dela"},
        {"%@: no broker leads %@ now", "%@: nenhum broker lidera %@ agora"},
        {"%@: no broker leads %@ now, or it no longer exists",
         "%@: nenhum broker lidera %@ agora, ou ela não existe mais"},
        {"%@: no broker leads %@ now, while the rest of the cluster answers",
         "%@: nenhum broker lidera %@ agora, enquanto o resto do cluster responde"},
        {"%@: no broker leads %@ now: %@, which holds it, has left the cluster",
         "%@: nenhum broker lidera %@ agora: %@, que guarda a partição, saiu do cluster"},
        {"broker %d at %@", "o broker %d em %@"},
        {"broker %d", "o broker %d"},
        {"%@: %@, the group's coordinator, did not answer within %d s",
         "%@: %@, coordenador do grupo, não respondeu em %d s"},
        {"%@ did not answer within %d s", "%@ não respondeu em %d s"},
        {"%@: %@ did not answer within %d s, while the rest of the cluster answers",
         "%@: %@ não respondeu em %d s, enquanto o resto do cluster responde"},
        {"%@: a broker did not answer within %d s, while the rest of the cluster answers",
         "%@: um broker não respondeu em %d s, enquanto o resto do cluster responde"},
        {"its leader, broker %d, did not answer within %d s", "o líder dela, o broker %d, não respondeu em %d s"},
        {"its leader, broker %d, refused the connection", "o líder dela, o broker %d, recusou a conexão"},
        {"%@: %@, the leader of %@, refused the connection", "%@: %@, líder de %@, recusou a conexão"},
        {"%@: %@ refused the connection, while the rest of the cluster answers",
         "%@: %@ recusou a conexão, enquanto o resto do cluster responde"},
        {"%@: %@ refused their connections, while the rest of the cluster answers",
         "%@: %@ recusaram as conexões, enquanto o resto do cluster responde"},
        {"no broker answered for it within %d s", "nenhum broker respondeu por ela em %d s"},
        {"a broker did not answer within %d s", "um broker não respondeu em %d s"},
        {"no broker leads it now", "nenhum broker a lidera agora"},
        {"no broker leads it now, or it no longer exists", "nenhum broker a lidera agora, ou ela não existe mais"},
        {"its leader was moving to another broker", "o líder dela estava passando para outro broker"},
        {"its new leader had not caught up yet", "o novo líder dela ainda não estava em dia"},
        {"%@: the cluster no longer has %@", "%@: o cluster não tem mais %@"},
        {"describing %@", "descrevendo %@"},
        {"reading %@'s offsets", "lendo os offsets de %@"},
        {"%@: its coordinator did not answer, while the rest of the cluster answers",
         "%@: o coordenador dele não respondeu, enquanto o resto do cluster responde"},
        {"%@: the cluster was still moving it to another coordinator",
         "%@: o cluster ainda o estava passando para outro coordenador"},
        {"%@: its coordinator was still loading it", "%@: o coordenador dele ainda o estava carregando"},
        {"the broker did not answer in time", "o broker não respondeu a tempo"},
        {"the broker at %@ did not answer in time", "o broker em %@ não respondeu a tempo"},
        {"the broker has no virtual host \u201c%@\u201d", "o broker não tem o virtual host \u201c%@\u201d"},
        {"The RabbitMQ management API cannot address a virtual host named \u201c%@\u201d: its web server drops that "
         "name from every request's address, so I can't browse it here.",
         "A API de gerenciamento do RabbitMQ não consegue endereçar um virtual host chamado \u201c%@\u201d: o servidor "
         "web dela descarta esse nome do endereço de toda requisição, então não dá para navegar nele aqui."},
        {"The RabbitMQ management API cannot address a queue named \u201c%@\u201d: its web server drops that name "
         "from the request's address, so I can't read it here.",
         "A API de gerenciamento do RabbitMQ não consegue endereçar uma fila chamada \u201c%@\u201d: o servidor web "
         "dela descarta esse nome do endereço da requisição, então não consigo ler essa fila aqui."},
        {"string", "texto"},
        {"bool", "booleano"},
        {"object", "objeto"},
        {"array", "lista"},
        {"no Schema Registry configured for this broker", "nenhum Schema Registry configurado para este broker"},
        {"the registry did not answer: %@", "o registry não respondeu: %@"},
        {"the registry refused these credentials", "o registry recusou estas credenciais"},
        {"the registry has no schema %d", "o registry não tem o schema %d"},
        {"schema %d could not be parsed: %@", "o schema %d não pôde ser interpretado: %@"},
        {"the message does not fit schema %d: %@", "a mensagem não se encaixa no schema %d: %@"},
        {"the data picks union branch %lld, which the schema does not have (badUnionIndex)",
         "os dados escolhem o ramo %lld da união, que o schema não tem (badUnionIndex)"},
        {"the data picks enum symbol %lld, which the schema does not have (badEnumIndex)",
         "os dados escolhem o símbolo %lld do enum, que o schema não tem (badEnumIndex)"},
        {"the schema refers to a type it does not define, %@ (unknownNamedType)",
         "o schema se refere a um tipo que não define, %@ (unknownNamedType)"},
        {"the data ends inside a value (truncated)", "os dados terminam no meio de um valor (truncated)"},
        {"the data gives a negative length (negativeLength)",
         "os dados trazem um comprimento negativo (negativeLength)"},
        {"its values nest more than %d levels deep (tooDeep)",
         "os valores dela se aninham em mais de %d níveis (tooDeep)"},
        {"it holds more than %lld values (tooManyItems)", "ela tem mais de %lld valores (tooManyItems)"},
        {"a decimal is longer than %d bytes (decimalTooLarge)", "um decimal tem mais de %d bytes (decimalTooLarge)"},
        {"a decimal's scale is above %d (decimalScaleTooLarge)",
         "a escala de um decimal passa de %d (decimalScaleTooLarge)"},
        {"its text is not JSON (notJSON)", "o texto dele não é JSON (notJSON)"},
        {"it names a type it does not define, %@ (unknownType)", "ele cita um tipo que não define, %@ (unknownType)"},
        {"a field without a name or a type in %@ (malformed)", "um campo sem nome ou sem tipo em %@ (malformed)"},
        {"something other than a type where a type belongs (malformed)",
         "algo que não é um tipo onde cabe um tipo (malformed)"},
        {"an array without items (malformed)", "um array sem o tipo dos itens (malformed)"},
        {"a map without values (malformed)", "um map sem o tipo dos valores (malformed)"},
        {"a fixed type whose size is out of range (malformed)",
         "um tipo fixed com tamanho fora do intervalo (malformed)"},
        {"a named type without a name (malformed)", "um tipo nomeado sem nome (malformed)"},
        {"a decimal whose scale is out of range (malformed)", "um decimal com escala fora do intervalo (malformed)"},
        {"the registry answered %d: %@", "o registry respondeu %d: %@"},
        {"could not read the file %@ (%@)", "não consegui ler o arquivo %@ (%@)"},
        {"the file %@ (%@) holds no certificate", "o arquivo %@ (%@) não tem nenhum certificado"},
        {"certificate authority", "autoridade certificadora"},
        {"client certificate", "certificado de cliente"},
        {"client key", "chave do cliente"},
        {"the client key at %@ cannot be read: it must be an unencrypted PEM key, or give its passphrase on the "
         "broker's form",
         "não dá para ler a chave do cliente em %@: ela precisa ser uma chave PEM sem criptografia, ou informa a "
         "senha dela no formulário do broker"},
        {"the client key at %@ cannot be read with the passphrase given: it must be a PEM key, and the passphrase "
         "its own",
         "não dá para ler a chave do cliente em %@ com a senha informada: ela precisa ser uma chave PEM, e a senha a "
         "dela"},
        {"%@ presented a certificate that can't be trusted. Choose the certificate authority that signed it on the "
         "broker's form.",
         "%@ apresentou um certificado que não dá para confiar. Escolha no formulário do broker a autoridade "
         "certificadora que o assinou."},
        {"The TLS handshake with %@ failed. Check the certificate authority, the client certificate and the key on "
         "the broker's form.",
         "O handshake TLS com %@ falhou. Confira a autoridade certificadora, o certificado de cliente e a chave no "
         "formulário do broker."},
        {"the queue \u201c%@\u201d no longer exists on the broker", "a fila \u201c%@\u201d não existe mais no broker"},
        {"The messages of this queue carried about %lld bytes of headers and properties each at the last read: %lld "
         "of them would not fit the %lld MB one read may hold, so I won't take them. Lower the message limit to read "
         "this queue.",
         "As mensagens desta fila traziam uns %lld bytes de cabeçalhos e propriedades cada na última leitura: %lld "
         "delas não cabem nos %lld MB que uma leitura pode guardar, então não vou pegá-las. Baixe o limite de "
         "mensagens para ler esta fila."},
        {"The headers and properties of these messages alone pass the %lld MB one read may hold, so they were taken "
         "and put back but can't be shown. Lower the message limit to read this queue.",
         "Só os cabeçalhos e propriedades destas mensagens já passam dos %lld MB que uma leitura pode guardar, então "
         "elas foram pegas e devolvidas mas não dá para mostrá-las. Baixe o limite de mensagens para ler esta fila."},
        {"Queues were created or deleted while the list was read page by page, so some may be missing from it. "
         "Refresh to list them again.",
         "Filas foram criadas ou apagadas enquanto a lista era lida página por página, então pode faltar alguma nela. "
         "Atualize para listar de novo."},
        {"the broker does not let this user do that: %@", "o broker não deixa este usuário fazer isso: %@"},
        {"the broker does not accept this user name and password: the user is unknown or the password is wrong",
         "o broker não aceita este nome de usuário e senha: o usuário é desconhecido ou a senha está errada"},
        {"signed in, but this user may not use the virtual host \u201c%@\u201d: it has no permissions there",
         "login aceito, mas este usuário não pode usar o virtual host \u201c%@\u201d: ele não tem permissões lá"},
        {"%@. The queues shown are the last list the broker gave this user.",
         "%@. As filas mostradas são a última lista que o broker deu a este usuário."},
        {nullptr, nullptr},
    };
    // std::size(table) counts the sentinel, and subtracting one drops exactly the last element.
    // With N real rows plus {nullptr, nullptr}, std::size gives N + 1 and the span holds N. The
    // sentinel therefore has to stay last. If a row were written after it, std::size would give N
    // + 2 and the span would hold N + 1: the null pair would move inside the span and the new row
    // would fall outside it.
    return {table, std::size(table) - 1};
}

} // namespace tessaron::L10nTable
