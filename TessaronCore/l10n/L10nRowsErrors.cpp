// Rows of the sentences the clients compose for their failures: what they were doing (a context,
// drawn inside the sentence) and what went wrong; the library's own words stay apart, marked.
// English key, Portuguese translation, same placeholders in the same order; new rows go above the
// null sentinel.
#include "TessaronCore/l10n/L10nTable.h"

#include <iterator>

namespace tessaron::L10nTable {

// rowsErrors returns the rows that failure sentences are built from, as a span that stops before
// the null pair. Pattern rows such as "%@: %@", "%@, %@" and "%@ (Qt: %@)" nest a context row and
// a cause row. For example, if "%@: the request failed" has "listing topics" put in its %@, it
// reads "listing topics: the request failed". Put through the Portuguese column, it reads
// "listando os tópicos: o pedido falhou". Because context rows are lowercase phrases without a
// final stop, they can sit in the middle of the sentence.
std::span<const L10nRow> rowsErrors()
{
    static const L10nRow table[] = {
        // Compositions: a context and what happened to it, a list, the library's words marked.
        {"%@: %@", "%@: %@"},
        {"%@, %@", "%@, %@"},
        {"%@ (librdkafka: %@)", "%@ (nas palavras da librdkafka: %@)"},
        {"%@ (Qt: %@)", "%@ (nas palavras do Qt: %@)"},
        {"unknown error", "erro desconhecido"},
        // What a request was doing.
        {"listing topics", "listando os tópicos"},
        {"listing consumer groups", "listando os grupos de consumidores"},
        {"describing the cluster", "descrevendo o cluster"},
        {"reading committed offsets for %@", "lendo os offsets com commit de %@"},
        {"reading the watermarks of %@", "lendo os watermarks de %@"},
        {"locating %@", "localizando %@"},
        {"locating the tail of %@", "localizando o final de %@"},
        {"locating the beginning of %@", "localizando o início de %@"},
        {"locating the end of %@", "localizando o fim de %@"},
        {"looking up %@ at %@", "procurando a posição de %@ em %@"},
        {"looking up offsets for %@", "procurando os offsets de %@"},
        {"looking up offsets for %@ on %@", "procurando os offsets de %@ em %@"},
        {"reading %@", "lendo %@"},
        {"starting a read of %@", "iniciando a leitura de %@"},
        {"producing to %@", "gravando em %@"},
        {"waiting for %@ to acknowledge", "esperando %@ confirmar o recebimento"},
        {"there is no topic %@ on this broker, so nothing was filed",
         "não existe o tópico %@ neste broker, então nada foi protocolado"},
        {"checking whether %@ is running", "verificando se %@ está em execução"},
        {"changing offsets for %@", "alterando os offsets de %@"},
        // What went wrong.
        {"%@: the request failed", "%@: o pedido falhou"},
        {"%@: the broker's answer was empty", "%@: a resposta do broker veio vazia"},
        {"%@: the broker returned no description", "%@: o broker não devolveu nenhuma descrição"},
        {"%@: the broker lists it as %@ but describes it as Dead, as it does a group of the consumer protocol, whose "
         "members this client cannot read",
         "%@: o broker o lista como %@ mas o descreve como Dead, como faz com um grupo do protocolo consumer, cujos "
         "membros este cliente não consegue ler"},
        {"%@: the cluster could not list every group", "%@: o cluster não conseguiu listar todos os grupos"},
        {"%@: the cluster could not list every group, %@", "%@: o cluster não conseguiu listar todos os grupos, %@"},
        {"%@: the broker refused it", "%@: o broker recusou"},
        {"%@: the broker refused it for %@", "%@: o broker recusou para %@"},
        {"%@ — delivery is uncertain: the message may have reached the broker",
         "%@ — a entrega é incerta: a mensagem pode ter chegado ao broker"},
        {"%d message(s) never left the queue — the broker did not acknowledge",
         "%d mensagem(ns) não saiu(íram) da fila — o broker não confirmou o recebimento"},
        {"%@: the broker never confirmed delivery", "%@: o broker nunca confirmou a entrega"},
        {"it could not be read", "não foi possível lê-la"},
        {"could not open topic %@", "não foi possível abrir o tópico %@"},
        {"the client ran out of memory", "o cliente ficou sem memória"},
        {"the setting %@ was refused", "a configuração %@ foi recusada"},
        {"the Kafka client could not be made", "não foi possível criar o cliente Kafka"},
        // Why a connection failed.
        {"the broker refused the user name or password", "o broker recusou o nome de usuário ou a senha"},
        {"signing in failed", "a autenticação falhou"},
        {"the broker's certificate is not trusted: no certificate authority given for this broker vouches for it",
         "o certificado do broker não é confiável: nenhuma autoridade certificadora indicada para este broker o "
         "garante"},
        {"the TLS handshake failed", "o handshake TLS falhou"},
        {"nothing accepts connections at that address", "nada aceita conexões nesse endereço"},
        {"the connection failed", "a conexão falhou"},
        {"no address could be found for the name %@", "nenhum endereço foi encontrado para o nome %@"},
        {"a broker's name could not be resolved to an address",
         "não foi possível encontrar o endereço do nome de um broker"},
        // Why a request over HTTP got no answer, as Qt tells it (RabbitMQ, the Schema Registry).
        {"nothing accepts connections at %@", "nada aceita conexões em %@"},
        {"%@ did not answer in time", "%@ não respondeu a tempo"},
        {"%@ closed the connection before answering", "%@ fechou a conexão antes de responder"},
        {"%@ does not speak TLS", "%@ não fala TLS"},
        {"the TLS handshake with %@ failed", "o handshake TLS com %@ falhou"},
        {"the proxy refused the connection", "o proxy recusou a conexão"},
        {"the proxy closed the connection before answering", "o proxy fechou a conexão antes de responder"},
        {"no address could be found for the proxy's name", "nenhum endereço foi encontrado para o nome do proxy"},
        {"the proxy did not answer in time", "o proxy não respondeu a tempo"},
        {"the proxy asked for credentials", "o proxy pediu credenciais"},
        {"the proxy failed", "o proxy falhou"},
        {"the network is not available", "a rede não está disponível"},
        {"%@ answered with something other than HTTP", "%@ respondeu com algo que não é HTTP"},
        {"%@ redirected the request too many times", "%@ redirecionou o pedido vezes demais"},
        {"%@ redirected the request to another address, which is not followed",
         "%@ redirecionou o pedido para outro endereço, que não é seguido"},
        {"the connection to %@ failed", "a conexão com %@ falhou"},
        // The RabbitMQ client's.
        {"could not read a management URL from %@", "não foi possível ler um endereço de gerenciamento em %@"},
        {"bad path %@", "caminho inválido: %@"},
        {"the broker's answer is larger than %lld MB", "a resposta do broker passa de %lld MB"},
        {"the request timed out after %d ms", "o pedido expirou depois de %d ms"},
        {"%@ did not answer: %@", "%@ não respondeu: %@"},
        {"%@ does not speak TLS on this port. Choose a security mode without TLS on the broker's form, or the port "
         "that speaks TLS.",
         "%@ não fala TLS nessa porta. Escolha no formulário do broker um modo de segurança sem TLS, ou a porta que "
         "fala TLS."},
        // The Schema Registry client's.
        {"asking the registry: %@", "consultando o registry: %@"},
        {"the registry's answer was cut short", "a resposta do registry veio cortada"},
        {"the request was cancelled", "o pedido foi cancelado"},
        {"the registry's answer had no schema field", "a resposta do registry não tinha o campo schema"},
        {"%@ is not supported yet \u2014 only Avro", "%@ ainda não é suportado \u2014 só Avro"},
        {"not a Confluent-framed payload", "não é um payload com o enquadramento da Confluent"},
        {"the broker answered %d: %@", "o broker respondeu %d: %@"},
        {"no management API at %@ — enable the plugin with `rabbitmq-plugins enable rabbitmq_management`, or check "
         "the port (15672 by default)",
         "nenhuma API de gerenciamento em %@ — ative o plugin com `rabbitmq-plugins enable rabbitmq_management` ou "
         "confira a porta (15672 por padrão)"},
        {"the broker accepted the message but routed it nowhere — is %@ still declared?",
         "o broker aceitou a mensagem mas não a encaminhou a lugar nenhum — %@ ainda está declarada?"},
        // Why a filing was not taken.
        {"the message is larger than this client sends: its key, value and headers take %d bytes, and its "
         "message.max.bytes is %@, so nothing was filed",
         "a mensagem é maior do que este cliente envia: sua chave, valor e cabeçalhos ocupam %d bytes, e seu "
         "message.max.bytes é %@, então nada foi protocolado"},
        {"the message is larger than topic %@ accepts: its key, value and headers take %d bytes, and the topic's "
         "max.message.bytes allows %@, framing included, so nothing was filed",
         "a mensagem é maior do que o tópico %@ aceita: sua chave, valor e cabeçalhos ocupam %d bytes, e o "
         "max.message.bytes do tópico permite %@, com o enquadramento incluído, então nada foi protocolado"},
        {"the message is larger than topic %@ accepts: its key, value and headers take %d bytes, and the topic's "
         "max.message.bytes could not be read, so nothing was filed",
         "a mensagem é maior do que o tópico %@ aceita: sua chave, valor e cabeçalhos ocupam %d bytes, e não foi "
         "possível ler o max.message.bytes do tópico, então nada foi protocolado"},
        {"topic %@ is compacted, and a compacted topic takes only messages with a key: this one has none, so nothing "
         "was filed",
         "o tópico %@ é compactado, e um tópico compactado só aceita mensagens com chave: esta não tem nenhuma, então "
         "nada foi protocolado"},
        {"the broker found the message invalid for topic %@, so nothing was filed",
         "o broker considerou a mensagem inválida para o tópico %@, então nada foi protocolado"},
        {"this user is not authorised to write to topic %@, so nothing was filed",
         "este usuário não tem autorização para gravar no tópico %@, então nada foi protocolado"},
        {"this user is not authorised to write to any topic on this broker, %@ included, so nothing was filed",
         "este usuário não tem autorização para gravar em nenhum tópico deste broker, %@ incluído, então nada foi "
         "protocolado"},
        {"the message's time, taken from this computer's clock, is outside what topic %@ accepts: at most %@ ms before "
         "the broker's clock and %@ ms after it, so nothing was filed",
         "a hora da mensagem, tirada do relógio deste computador, está fora do que o tópico %@ aceita: no máximo %@ ms "
         "antes do relógio do broker e %@ ms depois dele, então nada foi protocolado"},
        {"the message's time, taken from this computer's clock, is outside what topic %@ accepts, so nothing was filed",
         "a hora da mensagem, tirada do relógio deste computador, está fora do que o tópico %@ aceita, então nada foi "
         "protocolado"},
        {"a policy of the broker refused the message for topic %@, so nothing was filed",
         "uma política do broker recusou a mensagem para o tópico %@, então nada foi protocolado"},
        {"topic %@ has fewer replicas in sync than it requires: %d of the %d replicas of %@ are in sync, and its "
         "min.insync.replicas is %d",
         "o tópico %@ tem menos réplicas em sincronia do que exige: %d das %d réplicas de %@ estão em sincronia, e seu "
         "min.insync.replicas é %d"},
        {"%@, so nothing was filed", "%@, então nada foi protocolado"},
        {"%@: %@, so nothing was filed", "%@: %@, então nada foi protocolado"},
        {"%@: %@. The broker may have written it without copying it, so it may be on the topic",
         "%@: %@. O broker pode tê-la gravado sem copiá-la, então ela pode estar no tópico"},
        {"%@: no broker leads %@ now, so nothing was filed",
         "%@: nenhum broker lidera %@ agora, então nada foi protocolado"},
        {"%@: the leader of %@ did not take it within %d s, so nothing was filed",
         "%@: o líder de %@ não a aceitou em %d s, então nada foi protocolado"},
        {"%@: %@, the leader of %@, did not take it within %d s, so nothing was filed",
         "%@: %@, o líder de %@, não a aceitou em %d s, então nada foi protocolado"},
        {"this user is not authorised to change the offsets of group %@",
         "este usuário não tem autorização para alterar os offsets do grupo %@"},
        {"this user is not authorised to read topic %@, which moving a group's offsets on it needs",
         "este usuário não tem autorização para ler o tópico %@, o que mover os offsets de um grupo nele exige"},
        {"there is no queue %@ on this broker, so nothing was filed",
         "não existe a fila %@ neste broker, então nada foi protocolado"},
        {nullptr, nullptr},
    };
    // As in the other tables, the span's length is std::size(table) - 1, so the {nullptr, nullptr}
    // row must stay last. For example, with N real rows the array holds N + 1 elements and the
    // span exposes rows 0 to N - 1. A row added after the sentinel would leave the null pair
    // inside the span and the new row outside it.
    return {table, std::size(table) - 1};
}

} // namespace tessaron::L10nTable
