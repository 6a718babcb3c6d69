// Rows of the message browser.
// English key, Portuguese translation, same placeholders in the same order; new rows go above the
// null sentinel.
#include "TessaronCore/l10n/L10nTable.h"

#include <iterator>

namespace tessaron::L10nTable {

// Returns a view of the message browser's rows, in the same form as the other row tables: a
// function-local static array handed out as a span whose length leaves out the trailing null row.
// The string literals and the array both have static storage, so the span taken once stays valid
// on every later call and from any caller. Its length is fixed when the code is compiled and does
// not change while the program runs.
std::span<const L10nRow> rowsBrowser()
{
    // Singular and plural live here as separate whole sentences rather than one string with a
    // plural rule. Examples are "1 more partition" against "%d more partitions", and "1 byte of
    // binary" against "%d bytes of binary". Nothing in the table picks between them, so each needs
    // its own translation. Some counts come in through %@ and not %d, as in "retains %@ messages",
    // so the argument passed must suit the specifier in the key. The partition form p%d is kept as
    // is in the Portuguese text, as in "na p%d". The // lines inside the initializer are ordinary
    // comments and add no rows.
    static const L10nRow table[] = {
        // A topic of one partition whose figures are unknown.
        {"Its one partition's figures couldn't be read, or aren't counted yet: what this topic holds is not known, "
         "and nothing came back from this read.",
         "Os números da única partição deste tópico não puderam ser lidos, ou ainda não foram contados: não se sabe o "
         "que ele guarda, e nada voltou desta leitura."},
        {"Not yours to read", "Não é seu para ler"},
        {"The broker lets this user see this topic but not read it: its ACLs grant no Read here.",
         "O broker deixa este usuário ver este tópico, mas não ler: as ACLs dele não dão Read aqui."},
        {"This one is the only one that disagrees.", "Esta é a única que discorda."},
        {"1 byte of binary", "1 byte de binário"},
        {"Nothing from that moment on", "Nada desse momento em diante"},
        {"This topic retains %@ messages, all from before it. Pick an earlier moment, or read the latest.",
         "Este tópico retém %@ mensagens, todas de antes desse momento. Escolha um momento mais cedo, ou leia as mais "
         "novas."},
        {"Nothing read from there", "Nada lido a partir dali"},
        {"This topic retains %@ messages, but none came back from where this read started.",
         "Este tópico retém %@ mensagens, mas nenhuma voltou de onde esta leitura começou."},
        {"This topic retains at least %@ messages, and those Tessaron can see are all from before that moment. Pick an "
         "earlier moment, or read the latest.",
         "Este tópico retém pelo menos %@ mensagens, e as que o Tessaron consegue ver são todas de antes desse "
         "momento. Escolha um momento mais cedo, ou leia as mais novas."},
        {"This topic retains at least 1 message, and the one Tessaron can see is from before that moment. Pick an "
         "earlier moment, or read the latest.",
         "Este tópico retém pelo menos 1 mensagem, e a que o Tessaron consegue ver é de antes desse momento. Escolha "
         "um momento mais cedo, ou leia as mais novas."},
        {"This topic retains at least %@ messages, but none came back from where this read started.",
         "Este tópico retém pelo menos %@ mensagens, mas nenhuma voltou de onde esta leitura começou."},
        {"This topic retains at least 1 message, but none came back from where this read started.",
         "Este tópico retém pelo menos 1 mensagem, mas ela não voltou de onde esta leitura começou."},
        {"This topic retains 1 message, and it is from before that moment. Pick an earlier moment, or read the latest.",
         "Este tópico retém 1 mensagem, e ela é de antes desse momento. Escolha um momento mais cedo, ou leia as mais "
         "novas."},
        {"This topic retains 1 message, but it did not come back from where this read started.",
         "Este tópico retém 1 mensagem, mas ela não voltou de onde esta leitura começou."},
        {"Nothing read from that moment on", "Nada lido desse momento em diante"},
        {"Asked for the first message at or after %@, the broker answered %@, yet nothing came back from there.",
         "Pedi a primeira mensagem em %@ ou depois, o broker respondeu %@, e mesmo assim nada voltou dali."},
        {"nothing for p%d", "nada para p%d"},
        {"none in p%d", "nenhuma na p%d"},
        {"p%d at offset %@", "p%d no offset %@"},
        {"1 more partition", "mais 1 partição"},
        {"%d more partitions", "mais %d partições"},
        {"Avro, schema %d", "Avro, schema %d"},
        {"Avro, schema %d — %@", "Avro, schema %d — %@"},
        {"lag %d", "lag de %d"},
        {"<binary>", "<binário>"},
        {"Messages", "Mensagens"},
        {"Couldn't read this queue's bindings, so what routes here is unknown.",
         "Não consegui ler os bindings desta fila, então não sei o que chega até aqui."},
        {"Tessaron won't read this queue.", "O Tessaron não vai ler esta fila."},
        {"This is a quorum queue: every look also adds one to each message's delivery count, which stays with the "
         "message.",
         "Esta é uma fila quorum: cada espiada também soma um na contagem de entregas de cada mensagem, e isso fica "
         "com a mensagem."},
        {"partition", "partição"},
        {"partitions", "partições"},
        {"retained message", "mensagem retida"},
        {"retained", "retidas"},
        {"offline", "fora do ar"},
        {"under-replicated", "sub-replicado"},
        {"Nothing retained", "Nada retido"},
        {"No count to go by", "Sem contagem para se guiar"},
        {"Not counted yet", "Ainda não contada"},
        {"Nothing came back from this read, and RabbitMQ hasn't counted this queue yet, so what it holds is not "
         "known until it does.",
         "Nada voltou desta leitura, e o RabbitMQ ainda não contou esta fila, então não se sabe o que ela guarda até "
         "que ele conte."},
        {"Some partitions' figures couldn't be read, or aren't counted yet: what this topic holds is not known, and "
         "nothing came back from this read.",
         "Os números de algumas partições não puderam ser lidos, ou ainda não foram contados: não se sabe o que este "
         "tópico guarda, e nada voltou desta leitura."},
        {"Either nothing was ever produced here, or retention aged it out. Tessaron can't tell which — and won't "
         "pretend "
         "to.",
         "Ou este tópico nunca recebeu nada, ou a retenção apagou tudo. O Tessaron não sabe dizer qual — e não vai "
         "fingir "
         "que "
         "sabe."},
        {"tombstone — this key is deleted", "tombstone — esta chave foi apagada"},
        {"Tombstone — this key is deleted. Not an empty message.",
         "Tombstone — esta chave foi apagada. Não é uma mensagem vazia."},
        {"%d bytes of binary", "%d bytes de binário"},
        {"EXHIBIT %d", "PROVA %d"},
        {"Annotations", "Anotações"},
        {"The record", "O registro"},
        {"This one is among the %d that disagree.", "Esta está entre as %d que discordam."},
        {"Marked below, on the exact line where it differs.", "Marcado abaixo, na linha exata onde ela difere."},
        {"Copy", "Copiar"},
        {"Reading this queue will mark it.", "Ler esta fila vai deixar uma marca nela."},
        {"Nothing is lost. Every message goes straight back, and the queue depth does not change.",
         "Nada se perde. Toda mensagem volta na hora, e a profundidade da fila não muda."},
        {"But RabbitMQ marks each one as redelivered, permanently. A consumer that reads that flag as \"this is a "
         "retry\" "
         "will see every message Tessaron looked at as one.",
         "Mas o RabbitMQ marca cada uma como reentregue, para sempre. Um consumidor que lê essa marca como \"isso é "
         "uma "
         "nova tentativa\" vai ver toda mensagem que o Tessaron olhou como uma."},
        {"Kafka has no such cost — this is the difference between a log and a queue, not something Tessaron can work "
         "around.",
         "O Kafka não tem esse custo — essa é a diferença entre um log e uma fila, não algo que o Tessaron consiga "
         "contornar."},
        {"Read it anyway", "Ler mesmo assim"},
        {"Asked once per open broker.", "Pergunto uma vez por broker aberto."},
        {"message", "mensagem"},
        {"consumer", "consumidor"},
        {"At a moment in time…", "A partir de um momento…"},
        {"Read from a moment", "Ler a partir de um momento"},
        {"Previous month", "Mês anterior"},
        {"Next month", "Próximo mês"},
        {"Kafka indexes by timestamp, so this is a real seek — the broker answers with the offset. It is not a scan.",
         "O Kafka indexa por timestamp, então isso é uma busca de verdade — o broker responde com o offset. Não é uma "
         "varredura."},
        {"Go there", "Ir para lá"},
        {"Find in these messages", "Buscar nestas mensagens"},
        {"%d of %d read", "%d de %d lidas"},
        {"Read further", "Ler mais"},
        {"%d read · the end of every partition", "%d lidas · o fim de todas as partições"},
        {"%d read · there is more", "%d lidas · tem mais"},
        {"The read was cut off", "A leitura foi interrompida"},
        {"The broker stopped answering before this read came back, so nothing of it is shown. Try again once it "
         "answers.",
         "O broker parou de responder antes desta leitura voltar, então nada dela aparece. Tente de novo quando ele "
         "responder."},
        {"%d read · %@ wouldn't read", "%d lidas · não deu para ler %@"},
        {"%d read · this read reached the end of every partition",
         "%d lidas · esta leitura chegou ao fim de todas as partições"},
        {"This is the earlier read: a refresh has counted p%d since. Reread the messages to see what it holds.",
         "Esta é a leitura de antes: uma atualização contou a p%d depois dela. Releia as mensagens para ver o que ela "
         "guarda."},
        {"This is the earlier read: a refresh has counted %@ since. Reread the messages to see what they hold.",
         "Esta é a leitura de antes: uma atualização contou %@ depois dela. Releia as mensagens para ver o que elas "
         "guardam."},
        // A read that came back empty because partitions would not read.
        {"Its one partition wouldn't read", "Não deu para ler a única partição"},
        {"The read failed, so nothing of it is shown: that says nothing of what this topic holds from there.",
         "A leitura falhou, então nada dela aparece: isso não diz nada do que este tópico guarda a partir dali."},
        {"No partition would read", "Não deu para ler nenhuma partição"},
        {"The read failed for every partition, so nothing of it is shown: that says nothing of what this topic holds "
         "from there.",
         "A leitura falhou em todas as partições, então nada dela aparece: isso não diz nada do que este tópico guarda "
         "a partir dali."},
        {"p%d wouldn't read", "Não deu para ler a p%d"},
        {"%d partitions wouldn't read", "Não deu para ler %d partições"},
        {"Nothing came back from the other partitions, and the read failed for this one: what it holds from there is "
         "not known.",
         "Nada voltou das outras partições, e a leitura falhou nesta: não se sabe o que ela guarda a partir dali."},
        {"Nothing came back from the other partitions, and the read failed for these: what they hold from there is "
         "not known.",
         "Nada voltou das outras partições, e a leitura falhou nestas: não se sabe o que elas guardam a partir dali."},
        {"Bound to nothing — only a direct publish by name reaches this queue.",
         "Não está ligada a nada — só uma publicação direta pelo nome chega nesta fila."},
        {"· nothing fans out to it", "· nenhuma outra exchange manda nada para ela"},
        {"Open the group", "Abrir o grupo"},
        {"Tessaron can read the schema id off the wire, but not the body — that needs a Schema Registry. Add one on "
         "the "
         "broker's form.",
         "O Tessaron consegue ler o id do schema direto dos bytes, mas não o corpo — para isso precisa de um Schema "
         "Registry. Adicione um no formulário do broker."},
        {"Decoded with schema %d from the registry. The bytes on the broker are Avro; this is what they say.",
         "Decodificada com o schema %d do registry. Os bytes no broker são Avro; isto é o que eles dizem."},
        {"Only the first %lld of %lld bytes were read. Copy takes these bytes only, and no corrected copy is filed "
         "from them.",
         "Só os primeiros %lld de %lld bytes foram lidos. Copiar leva só esses bytes, e nenhuma cópia corrigida é "
         "protocolada a partir deles."},
        {"%d, key %@, %@", "%d, chave %@, %@"},
        {"%d, no key, %@", "%d, sem chave, %@"},
        {"%d, a key that is not text, %@", "%d, uma chave que não é texto, %@"},
        {"held by a consumer, unacknowledged — a read can't see it",
         "com um consumidor, sem ack — uma leitura não enxerga ela"},
        {"held by consumers, unacknowledged — a read can't see them",
         "com consumidores, sem ack — uma leitura não enxerga elas"},
        {"The broker lets this user see this queue but not read it: the user's read permission on this virtual host "
         "does not cover it.",
         "O broker deixa este usuário ver esta fila, mas não ler: a permissão de leitura do usuário neste virtual host "
         "não a cobre."},
        {"This read failed", "Esta leitura falhou"},
        {"Nothing of it is shown: that says nothing of what this queue holds.",
         "Nada dela é mostrado: isso não diz nada do que esta fila guarda."},
        {"Nothing waiting", "Nada à espera"},
        {"No message waits in this queue: whatever was published to it has been consumed, or nothing was.",
         "Nenhuma mensagem espera nesta fila: o que foi publicado nela já foi consumido, ou nada foi."},
        {"Nothing came back", "Nada voltou"},
        {"RabbitMQ last counted 1 message in this queue, but it did not come back from this read: a consumer may hold "
         "it unacknowledged, or it was consumed since.",
         "O RabbitMQ contou por último 1 mensagem nesta fila, mas ela não voltou desta leitura: um consumidor pode "
         "estar com ela sem confirmação, ou ela foi consumida desde então."},
        {"RabbitMQ last counted %@ messages in this queue, but none came back from this read: consumers may hold them "
         "unacknowledged, or they were consumed since.",
         "O RabbitMQ contou por último %@ mensagens nesta fila, mas nenhuma voltou desta leitura: consumidores podem "
         "estar com elas sem confirmação, ou elas foram consumidas desde então."},
        {"The broker stopped answering before it counted this queue: what it holds is not known.",
         "O broker parou de responder antes de contar esta fila: o que ela guarda não se sabe."},
        {"The broker stopped answering. It last counted %@ here: what the queue holds now is not known.",
         "O broker parou de responder. A última contagem dele aqui foi %@: o que a fila guarda agora não se sabe."},
        {"Counting it again: RabbitMQ last counted %@ here.",
         "Contando de novo: a última contagem do RabbitMQ aqui foi %@."},
        {"Its count could not be asked again. RabbitMQ last counted %@ here: what the queue holds now is not known.",
         "Não foi possível pedir a contagem de novo. A última contagem do RabbitMQ aqui foi %@: o que a fila guarda "
         "agora não se sabe."},
        {"No longer on this broker", "Não está mais neste broker"},
        {"The queue %@ no longer exists on this broker: its list of queues no longer names it, so there is nothing of "
         "it to read.",
         "A fila %@ não existe mais neste broker: a lista de filas dele não a menciona mais, então não há nada dela "
         "para ler."},
        {"The brokers stopped answering before this read came back, so nothing of it is shown. Try again once they "
         "answer.",
         "Os brokers pararam de responder antes desta leitura voltar, então nada dela aparece. Tente de novo quando "
         "eles responderem."},
        {nullptr, nullptr},
    };
    // Cuts off exactly the final element, the {nullptr, nullptr} row, by passing std::size(table)
    // - 1 as the count. If the table held 120 rows plus the sentinel, std::size would be 121 and
    // the span 120. An empty table, holding only the sentinel, would give a span of length 0. Any
    // row written below the sentinel would be lost from the span, while the sentinel itself would
    // be exposed inside it.
    return {table, std::size(table) - 1};
}

} // namespace tessaron::L10nTable
