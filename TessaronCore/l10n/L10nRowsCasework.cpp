// Rows of case notes, the consumer group screen and the briefing.
// English key, Portuguese translation, same placeholders in the same order; new rows go above the
// null sentinel.
#include "TessaronCore/l10n/L10nTable.h"

#include <iterator>

namespace tessaron::L10nTable {

// Returns the case-notes, consumer-group and briefing rows as a read-only view over one array that
// lives for the whole program, since a function-local static is built once, on first call, and the
// C++ standard makes that first build thread-safe. Singular and plural wordings are separate rows
// with distinct English keys, such as "One topic." and "%d topics.", because a row holds one fixed
// string per language and has no plural rule of its own. Keys that differ only in punctuation or a
// trailing clause, such as "Objection" and "Objection.", are separate entries. Placeholders keep
// their printf meaning, so "p%d is holding %d%% of it" with 3 and 42 reads "p3 is holding 42% of
// it".
std::span<const L10nRow> rowsCasework()
{
    // The array's length is deduced from its initializer, so adding or removing a row changes its
    // size with no count to update by hand, and the view returned below follows that size. Each
    // string is a literal with static storage, so no row owns or frees memory. The keys contain
    // non-ASCII characters such as the ellipsis "…" and the em dash "—", so each key must match,
    // character for character, the text it translates. An ASCII "..." or "-" in place of those
    // characters gives a different key.
    static const L10nRow table[] = {
        {"Gone.", "Sumiu."},
        {"The broker doesn't know this group any more: no members, nothing committed. It was deleted, or its commits "
         "expired.",
         "O broker não conhece mais este grupo: nenhum membro, nenhum commit. Ou ele foi apagado, ou os commits "
         "expiraram."},
        {"…and 1 more difference", "…e mais 1 diferença"},
        {"1 Avro message and no Schema Registry to read it with. Add one on the broker's form and I'll open it.",
         "1 mensagem Avro e nenhum Schema Registry para ler ela. Adicione um no formulário do broker e eu abro."},
        {"1 Avro message the registry couldn't read for me. Its row says why.",
         "1 mensagem Avro que o registry não conseguiu ler para mim. A linha dela diz por quê."},
        {"One has a key; the other has none I can read. Nothing is crowding a partition.",
         "Uma tem chave; a outra não tem nenhuma que eu consiga ler. Nada está lotando uma partição."},
        {"%d have a key each, no repeats; the other one has none I can read. Nothing is crowding a partition.",
         "%d têm uma chave cada, sem repetir; a outra não tem nenhuma que eu consiga ler. Nada está lotando uma "
         "partição."},
        {"One queue.", "Uma fila."},
        {"One topic.", "Um tópico."},
        {"%@ has 1 message waiting. That's usually why you're here.",
         "%@ tem 1 mensagem esperando. Normalmente é por isso que você está aqui."},
        {"%@ behind, all of it on %@, its one partition.", "%@ de atraso, tudo em %@, a única partição dele."},
        {"Nobody's in the group and it's 1 offset behind. That's the shape of a consumer that died — the lag kept "
         "being a number, so nobody noticed.",
         "Não tem ninguém no grupo e ele está 1 offset atrás. Esse é o jeitão de um consumidor que morreu — o lag "
         "continuou sendo só um número, então ninguém percebeu."},
        {"One member and no committed offset the broker keeps. Either it's never finished a batch, the topics it "
         "committed on were deleted, or it commits somewhere Tessaron can't see.",
         "Um membro e nenhum offset com commit que o broker guarde. Ou ele nunca terminou um lote, ou os tópicos em "
         "que fez commit foram apagados, ou faz commit num lugar que o Tessaron não vê."},
        {"The broker shows this user no committed offset of this group. It leaves out the offsets on topics the user "
         "may not describe, so the group may well have committed there.",
         "O broker não mostra a este usuário nenhum offset com commit deste grupo. Ele omite os offsets dos tópicos "
         "que o usuário não pode descrever, então o grupo pode muito bem ter feito commit lá."},
        {"Nothing waits on the one partition whose end Tessaron can see, but the end of %d more wouldn't read. No "
         "verdict until it can see them.",
         "Nada espera na única partição cujo fim o Tessaron consegue ver, mas o fim de mais %d não pôde ser lido. Sem "
         "veredito até ele conseguir ver."},
        {"It committed on one partition and Tessaron can't see its end — the topic isn't listed, or its watermarks "
         "wouldn't read. No verdict.",
         "Ele fez commit em uma partição e o Tessaron não vê o fim dela — o tópico não está listado, ou não deu para "
         "ler os watermarks dele. Sem veredito."},
        {"One has a key; the other %d have none I can read. Nothing is crowding a partition.",
         "Uma tem chave; as outras %d não têm nenhuma que eu consiga ler. Nada está lotando uma partição."},
        {"%d have a key each, no repeats; the other %d have none I can read. Nothing is crowding a partition.",
         "%d têm uma chave cada, sem repetir; as outras %d não têm nenhuma que eu consiga ler. Nada está lotando uma "
         "partição."},
        {"I couldn't list the consumer groups, so I can't tell you who's reading.",
         "Não consegui listar os grupos de consumidores, então não sei dizer quem está lendo."},
        {"CONSUMER GROUPS", "GRUPOS DE CONSUMIDORES"},
        {"CAN'T SEE", "NÃO DÁ PARA VER"},
        {"Only %d readable here — too few to call a pattern.",
         "Só %d legíveis aqui — pouco demais para falar em padrão."},
        {"No objection. All %d agree on their shape.", "Sem protestos. Todas as %d concordam no formato."},
        {"No two agree — %d shapes across %d messages. Tessaron won't pick a winner.",
         "Nenhuma concorda — %d formatos em %d mensagens. O Tessaron não vai escolher um vencedor."},
        {"%d of %d disagree with the rest", "%d de %d discordam das demais"},
        {"…and %d more differences", "…e mais %d diferenças"},
        {"is %@ here, %@ in the rest", "é %@ aqui, %@ nas demais"},
        {"only appears here, as %@", "só aparece aqui, como %@"},
        {"is missing here — the rest carry %@", "falta aqui — as demais trazem %@"},
        {"Objection", "Protesto"},
        {"%d partitions, all empty. Nothing to chart yet.", "%d partições, todas vazias. Nada para desenhar ainda."},
        {"Still counting %d partitions. No spread to call yet.",
         "Ainda contando %d partições. Nada de distribuição para opinar ainda."},
        {"p%d's figures couldn't be read, so I won't call the spread.",
         "Os números de p%d não puderam ser lidos, então não vou opinar sobre a distribuição."},
        {"%d partitions' figures couldn't be read, so I won't call the spread.",
         "Os números de %d partições não puderam ser lidos, então não vou opinar sobre a distribuição."},
        {"%lld across %d partitions — too few to call the spread.",
         "%lld em %d partições — pouco demais para opinar sobre a distribuição."},
        {"Spread evenly across %d partitions.", "Distribuído por igual entre %d partições."},
        {"p%d is holding %d%% of it.", "A p%d está segurando %d%% de tudo."},
        {"p%d is holding %d%% of it, and p%d has none.", "A p%d está segurando %d%% de tudo, e a p%d não tem nada."},
        {"p%d has almost nothing while the rest are full.",
         "A p%d quase não tem nada enquanto as outras estão cheias."},
        {"%d partitions have almost nothing while the rest are full.",
         "%d partições quase não têm nada enquanto as outras estão cheias."},
        {"Retained right now — not what was produced.", "Retido agora — não o que foi produzido."},
        {"Waiting right now — not what was published.", "Esperando agora — não o que foi publicado."},
        {"p%d — %lld retained (%d%%)", "p%d — %lld retidas (%d%%)"},
        {"CONSUMER GROUP", "GRUPO DE CONSUMIDORES"},
        {"…and %d more, in the sidebar.", "…e mais %d, na barra lateral."},
        {"Look again", "Olhar de novo"},
        {"The broker wouldn't describe it.", "O broker não quis descrever ele."},
        {"Not a consumer group", "Não é um grupo de consumidores"},
        {"The broker lists %@ as a group of another kind, such as a share or streams group. Tessaron reads consumer "
         "groups only; Kafka's own tools describe this one.",
         "O broker lista %@ como um grupo de outro tipo, como um grupo de compartilhamento ou de streams. "
         "O Tessaron lê só grupos de consumidores; as ferramentas do próprio Kafka descrevem este."},
        {"member", "membro"},
        {"members", "membros"},
        {"topic", "tópico"},
        {"topics", "tópicos"},
        {"behind", "de atraso"},
        {"coordinator", "coordenador"},
        {"partition Tessaron can't see", "partição que o Tessaron não vê"},
        {"partitions Tessaron can't see", "partições que o Tessaron não vê"},
        {"Caught up.", "Em dia."},
        {"Behind.", "Atrasado."},
        {"Nobody home.", "Ninguém em casa."},
        {"Nobody home. Nothing waiting.", "Ninguém em casa. Nada esperando."},
        {"Mid-rebalance.", "No meio de um rebalance."},
        {"Nothing committed.", "Nenhum commit."},
        {"Nothing this user may see.", "Nada que este usuário possa ver."},
        {"Caught up on what this user may see.", "Em dia no que este usuário pode ver."},
        {"Nobody home. Nothing waiting on what this user may see.",
         "Ninguém em casa. Nada esperando no que este usuário pode ver."},
        {"No committed offset shown.", "Nenhum offset com commit à vista."},
        {"The broker leaves out the offsets on topics this user may not describe, so this says nothing of those.",
         "O broker omite os offsets dos tópicos que este usuário não pode descrever, então isto não diz nada sobre "
         "eles."},
        {"Tessaron couldn't ask the broker whether its ACLs leave out offsets this user may not see, so there may be "
         "others.",
         "O Tessaron não conseguiu perguntar ao broker se as ACLs dele omitem offsets que este usuário não pode ver, "
         "então pode haver outros."},
        {"The one partition this user may see is read to the end.",
         "A única partição que este usuário pode ver está lida até o fim."},
        {"All %d partitions this user may see are read to the end.",
         "Todas as %d partições que este usuário pode ver estão lidas até o fim."},
        {"The broker shows no committed offset of this group, and Tessaron couldn't ask whether its ACLs leave some "
         "out for this user. Whether the group ever committed is unknown.",
         "O broker não mostra nenhum offset com commit deste grupo, e o Tessaron não conseguiu perguntar se as ACLs "
         "dele omitem algum para este usuário. Não se sabe se o grupo já fez commit."},
        {"Nobody's in the group, and nothing waits on the partitions this user may see.",
         "Não há ninguém no grupo, e nada espera nas partições que este usuário pode ver."},
        {"Can't see.", "Não dá para ver."},
        {"Its one partition is read to the end. Whatever's wrong, it isn't this group.",
         "A única partição dele está lida até o fim. Seja lá o que estiver errado, não é este grupo."},
        {"All %d partitions are read to the end. Whatever's wrong, it isn't this group.",
         "Todas as %d partições estão lidas até o fim. Seja lá o que estiver errado, não é este grupo."},
        {"%@ behind across %d partitions, and %@ carries %d%% of it. Start there — one partition far behind the rest "
         "is "
         "usually one consumer, not the whole group.",
         "%@ de atraso em %d partições, e %@ carrega %d%% disso. Comece por ali — uma partição muito atrás das outras "
         "costuma ser um consumidor, não o grupo inteiro."},
        {"%@ behind, spread across %d partitions with no one of them standing out. That's the shape of consumers that "
         "are "
         "simply slower than the producers.",
         "%@ de atraso, espalhado por %d partições sem nenhuma se destacar. Esse é o jeitão de consumidores que são "
         "simplesmente mais lentos que os produtores."},
        {"Nobody's in the group and it's %@ offsets behind. That's the shape of a consumer that died — the lag kept "
         "being a number, so nobody noticed.",
         "Não tem ninguém no grupo e ele está %@ offsets atrás. Esse é o jeitão de um consumidor que morreu — o lag "
         "continuou sendo só um número, então ninguém percebeu."},
        {"Nobody's in the group, but it left nothing behind. A batch job between runs, or a consumer that shut down "
         "cleanly.",
         "Não tem ninguém no grupo, mas ele não deixou nada para trás. Um job em lote entre execuções, ou um "
         "consumidor "
         "que "
         "desligou direitinho."},
        {"%@. The positions are moving while this is true; Tessaron will judge them once it settles. Look again in a "
         "moment.",
         "%@. As posições estão mudando enquanto isso dura; o Tessaron julga quando assentar. Olhe de novo daqui a "
         "pouco."},
        {"No members and no committed offset the broker keeps. It remembers the name and nothing else: the group "
         "never committed, or the topics it committed on were deleted.",
         "Sem membros e nenhum offset com commit que o broker guarde. Ele lembra o nome e mais nada: o grupo nunca "
         "fez commit, ou os tópicos em que fez commit foram apagados."},
        {"%d members and no committed offset the broker keeps. Either they've never finished a batch, the topics they "
         "committed on were deleted, or they commit somewhere Tessaron can't see.",
         "%d membros e nenhum offset com commit que o broker guarde. Ou eles nunca terminaram um lote, ou os tópicos "
         "em que fizeram commit foram apagados, ou fazem commit num lugar que o Tessaron não vê."},
        {"Open the topic %@", "Abrir o tópico %@"},
        {"The broker lists it as %@ but describes it as Dead, as it does a group of the new consumer protocol, "
         "whose members Tessaron can't read.",
         "O broker lista ele como %@ mas descreve como Dead, como faz com um grupo do novo protocolo de consumo, "
         "cujos membros o Tessaron não consegue ler."},
        {"One partition answered with an error, so where the group stands on it is unknown: %@",
         "Uma partição respondeu com erro, então não se sabe onde o grupo está nela: %@"},
        {"%d partitions answered with an error, so where the group stands on them is unknown: %@",
         "%d partições responderam com erro, então não se sabe onde o grupo está nelas: %@"},
        {"The broker hides topics from this user: group %@ names %@, which isn't listed.",
         "O broker esconde tópicos deste usuário: o grupo %@ cita %@, que não aparece na lista."},
        {"The broker hides topics from this user: group %@ names %d that aren't listed.",
         "O broker esconde tópicos deste usuário: o grupo %@ cita %d que não aparecem na lista."},
        {"The broker lists only those this user may describe: there may be more.",
         "O broker só lista os que este usuário pode descrever: pode haver mais."},
        {"None this user may see: the broker lists only those this user may describe.",
         "Nenhum à vista: o broker só lista os que este usuário pode descrever."},
        {"unknown", "desconhecido"},
        {"Move the position on %@…", "Mover a posição em %@…"},
        {"The end of %@ wouldn't read, so the lag there is unknown.",
         "O fim de %@ não pôde ser lido, então o atraso ali é desconhecido."},
        {"Nothing waits on the %d partitions whose end Tessaron can see, but the end of %d more wouldn't read. No "
         "verdict until it can see them.",
         "Nada espera nas %d partições cujo fim o Tessaron consegue ver, mas o fim de mais %d não pôde ser lido. Sem "
         "veredito até dar para ver."},
        {"It committed on %d partitions and Tessaron can't see the end of any of them — the topics aren't listed, or "
         "their "
         "watermarks wouldn't read. No verdict.",
         "Ele fez commit em %d partições e o Tessaron não vê o fim de nenhuma delas — os tópicos não estão listados, "
         "ou não "
         "deu para ler os watermarks deles. Sem veredito."},
        {"Tessaron couldn't read where it committed, so it can't say whether it committed at all, or how far behind "
         "it is. No verdict.",
         "O Tessaron não conseguiu ler onde ele fez commit, então não dá para dizer se ele já fez commit, nem quanto "
         "está atrasado. Sem veredito."},
        {"WHO'S READING", "QUEM ESTÁ LENDO"},
        {"Nobody yet — they're being seated.", "Ninguém ainda — estão sendo acomodados."},
        {"Nobody. The group has no members right now.", "Ninguém. O grupo está sem membros agora."},
        {"Partitions dealt by %@.", "Partições distribuídas por %@."},
        {"Static membership id", "Id de membro estático"},
        {"Holding nothing.", "Não segura nada."},
        {"WHERE IT STANDS", "ONDE ELE ESTÁ"},
        {"AND ON", "E EM"},
        {"Open the topic", "Abrir o tópico"},
        {"caught up", "em dia"},
        {"%@ behind", "%@ de atraso"},
        {"Move the position…", "Mover a posição…"},
        {"Reset this group's committed offsets on this topic. Refused while the group has members.",
         "Redefinir os offsets com commit deste grupo neste tópico. Recusado enquanto o grupo tiver membros."},
        {"The broker doesn't list this topic anymore. The positions are what the group last committed; there is no end "
         "to "
         "measure them against.",
         "O broker não lista mais este tópico. As posições são as do último commit do grupo; não tem fim contra o qual "
         "medir."},
        {"Its watermarks wouldn't read: %@", "Não deu para ler os watermarks dele: %@"},
        {"No positions. A group that has never committed has nowhere to stand, and nothing here to measure.",
         "Sem posições. Um grupo que nunca fez commit não tem onde pisar, e não tem nada aqui para medir."},
        {"Committed on, but not in the broker's listing. Deleted, or Tessaron isn't allowed to see it.",
         "Tem commit, mas não está na listagem do broker. Apagado, ou o Tessaron não tem permissão para ver."},
        {"committed", "commit"},
        {"end", "fim"},
        {"held by", "nas mãos de"},
        {"No end to measure against — the topic isn't listed, or its watermarks wouldn't read.",
         "Sem fim para medir — o tópico não está listado, ou não deu para ler os watermarks dele."},
        {"nobody", "ninguém"},
        {"past the end", "depois do fim"},
        {"Committed beyond where the partition ends. The consumer's next read is out of range, and its "
         "auto.offset.reset "
         "decides what happens — possibly skipping to the latest.",
         "Commit além de onde a partição termina. A próxima leitura do consumidor fica fora do intervalo, e o "
         "auto.offset.reset dele decide o que acontece — talvez pulando para o mais recente."},
        {"ARRIVAL REPORT", "RELATÓRIO DE CHEGADA"},
        {"I had a sniff around.", "Dei uma farejada por aí."},
        {"WHERE THE MESSAGES ARE", "ONDE ESTÃO AS MENSAGENS"},
        {"%d queues.", "%d filas."},
        {"%d topics.", "%d tópicos."},
        {"I couldn't list the topics on this broker, so I have nothing to report.",
         "Não consegui listar os tópicos deste broker, então não tenho nada para relatar."},
        {"I couldn't list the queues on this broker, so I have nothing to report.",
         "Não consegui listar as filas deste broker, então não tenho nada para relatar."},
        {"Nothing to report. Either this broker is empty, or I couldn't see into it — the left-hand side says which.",
         "Nada a relatar. Ou este broker está vazio, ou eu não consegui enxergar dentro dele — o lado esquerdo diz "
         "qual."},
        {"%@ has %lld messages waiting. That's usually why you're here.",
         "%@ tem %lld mensagens esperando. Normalmente é por isso que você está aqui."},
        {"%@ has at least %lld messages waiting. That's usually why you're here.",
         "%@ tem pelo menos %lld mensagens esperando. Normalmente é por isso que você está aqui."},
        {"The dead letters are all empty. Good so far.", "As cartas mortas estão todas vazias. Até aqui, tudo bem."},
        {"I can't count every dead letter right now.", "Não consigo contar todas as cartas mortas agora."},
        {"Nothing I'd call a dead letter. Which doesn't mean there isn't one.",
         "Nada que eu chamaria de carta morta. O que não quer dizer que não tenha uma."},
        {"All of them empty. Either nobody published, or a consumer got there first.",
         "Todas vazias. Ou ninguém publicou, ou um consumidor chegou primeiro."},
        {"All of them empty — never produced, or aged out. I can't tell which, and I won't guess.",
         "Todos vazios — nunca receberam nada, ou o que tinham expirou. Não sei dizer qual, e não vou chutar."},
        {"One of them is empty. Either nobody published, or a consumer got there first.",
         "Uma delas está vazia. Ou ninguém publicou, ou um consumidor chegou primeiro."},
        {"One of them is empty — never produced, or aged out. I can't tell which, and I won't guess.",
         "Um deles está vazio — nunca recebeu nada, ou o que tinha expirou. Não sei dizer qual, e não vou chutar."},
        {"%d of them are empty. Either nobody published, or a consumer got there first.",
         "%d delas estão vazias. Ou ninguém publicou, ou um consumidor chegou primeiro."},
        {"%d of them are empty — never produced, or aged out. I can't tell which, and I won't guess.",
         "%d deles estão vazios — nunca receberam nada, ou o que tinham expirou. Não sei dizer qual, e não vou "
         "chutar."},
        {"I couldn't read the figures of %@: what it holds is unknown.",
         "Não consegui ler os números de %@: o que ele guarda é desconhecido."},
        {"%d topics wouldn't give me any figures: what they hold is unknown.",
         "%d tópicos não me deram número nenhum: o que eles guardam é desconhecido."},
        {"I couldn't read every partition of %@: its count is only what the others hold.",
         "Não consegui ler todas as partições de %@: a contagem é só o que as outras guardam."},
        {"%d topics have partitions I couldn't read: their counts are only what the others hold.",
         "%d tópicos têm partições que não consegui ler: as contagens são só o que as outras guardam."},
        {"Counting what each topic holds — the figures shown are the last I had.",
         "Contando o que cada tópico guarda — os números mostrados são os últimos que eu tinha."},
        {"RabbitMQ hasn't counted %@ yet: what it holds shows once it has.",
         "O RabbitMQ ainda não contou %@: o que ela guarda aparece assim que ele contar."},
        {"RabbitMQ hasn't counted %d queues yet: what they hold shows once it has.",
         "O RabbitMQ ainda não contou %d filas: o que elas guardam aparece assim que ele contar."},
        {"Still counting — these are the last figures I had.",
         "Ainda contando — estes são os últimos números que eu tinha."},
        {"RabbitMQ hasn't counted every queue yet.", "O RabbitMQ ainda não contou todas as filas."},
        {"At least this much: some partitions couldn't be read.",
         "Pelo menos isto: algumas partições não puderam ser lidas."},
        {"unread", "não lido"},
        {"counting", "contando"},
        {"Everything is at zero.", "Está tudo em zero."},
        {"By what each one is holding", "Pelo que cada um está segurando"},
        {"Not a chart I enjoy drawing, but it's the true one.",
         "Não é um gráfico que eu goste de desenhar, mas é o verdadeiro."},
        {"DEAD LETTERS", "CARTAS MORTAS"},
        {"None I recognise by name. I'd still look.", "Nenhuma que eu reconheça pelo nome. Mesmo assim eu olharia."},
        {"…and %d more", "…e mais %d"},
        {"No consumer groups this user may see. The broker lists only those this user may describe, and doesn't say "
         "whether there are others.",
         "Nenhum grupo de consumidores que este usuário possa ver. O broker só lista os que este usuário pode "
         "descrever, e não diz se há outros."},
        {"Only those this user may see.", "Só os que este usuário pode ver."},
        {"The last listing didn't reach every broker, so there may be more — or fewer.",
         "A última listagem não alcançou todos os brokers, então pode haver mais — ou menos."},
        {"No topics this user may see. The broker lists only the topics this user may describe, and doesn't say "
         "whether there are others.",
         "Nenhum tópico que este usuário possa ver. O broker só lista os tópicos que este usuário pode descrever, e "
         "não diz se há outros."},
        {"The broker lists only the topics this user may describe: there may be more.",
         "O broker só lista os tópicos que este usuário pode descrever: pode haver mais."},
        {"No consumer groups. Nobody's reading yet — or nobody has committed.",
         "Nenhum grupo de consumidores. Ninguém está lendo ainda — ou ninguém fez commit."},
        {"One group, and someone is in it.", "Um grupo, e tem alguém nele."},
        {"One group, and nobody is in it.", "Um grupo, e não tem ninguém nele."},
        {"%d groups, all with members.", "%d grupos, todos com membros."},
        {"%d groups. One with nobody in it.", "%d grupos. Um sem ninguém."},
        {"%d groups. %d with nobody in them.", "%d grupos. %d sem ninguém."},
        {"CONSUMERS", "CONSUMIDORES"},
        {"Every queue with messages has someone on it.", "Toda fila com mensagens tem alguém nela."},
        {"Every queue counted so far with messages has someone on it; RabbitMQ hasn't counted the others yet.",
         "Toda fila já contada que tem mensagens tem alguém nela; o RabbitMQ ainda não contou as outras."},
        {"One queue has messages and no consumer.", "Uma fila tem mensagens e nenhum consumidor."},
        {"%d queues have messages and no consumer.", "%d filas têm mensagens e nenhum consumidor."},
        {"The list on the left will say whether that's an empty broker or one I was refused.",
         "A lista da esquerda vai dizer se isso é um broker vazio ou um que me barrou."},
        {"Pick a queue. Reading one costs something there, so I'll ask first.",
         "Escolha uma fila. Ler uma tem um custo ali, então eu pergunto antes."},
        {"Pick a topic. I'll read its tail — no group joined, nothing committed.",
         "Escolha um tópico. Eu leio o final dele — sem entrar em grupo, sem commit."},
        {"CASE NOTES", "ANOTAÇÕES DO CASO"},
        {"Objection.", "Protesto."},
        {"No objection.", "Sem protestos."},
        {"No winner.", "Sem vencedor."},
        {"Read.", "Lido."},
        {"One of the %d disagrees with the rest — on %@. Start there.",
         "Uma das %d discorda das demais — em %@. Comece por ali."},
        {"%d of the %d disagree with the rest — on %@. Start with those.",
         "%d das %d discordam das demais — em %@. Comece por elas."},
        {"All %d agree on their shape. Whatever went wrong here, it wasn't the format.",
         "Todas as %d concordam no formato. Seja lá o que deu errado aqui, não foi o formato."},
        {"%d shapes across %d messages and none of them a majority. I won't crown one.",
         "%d formatos em %d mensagens e nenhum é maioria. Não vou coroar nenhum."},
        {"Only %d readable here — too few to call a pattern. I can still show you what's in them.",
         "Só %d legíveis aqui — pouco demais para falar em padrão. Mesmo assim posso mostrar o que tem nelas."},
        {"Nothing retained to read.", "Nada retido para ler."},
        {"Nothing here I can compare — tombstones, binary, or JSON that isn't an object. I'll show what I have.",
         "Nada aqui que eu consiga comparar — tombstones, binário, ou JSON que não é objeto. Vou mostrar o que eu "
         "tenho."},
        {"THE ONES THAT DISAGREE", "AS QUE DISCORDAM"},
        {"Start here", "Comece por aqui"},
        {"…and %d more, marked in the list.", "…e mais %d, marcadas na lista."},
        {"WHO'S SENDING", "QUEM ESTÁ ENVIANDO"},
        {"HOW THEY WERE ADDRESSED", "COMO FORAM ENDEREÇADAS"},
        {"Nothing read yet.", "Nada lido ainda."},
        {"No keys on any of these. Without a key the partitioner deals round-robin, so where a message landed is luck, "
         "not "
         "a choice.",
         "Nenhuma dessas tem chave. Sem chave o particionador distribui em rodízio, então onde uma mensagem caiu é "
         "sorte, "
         "não escolha."},
        {"Every one has its own key — %d of them, no repeats. Nothing is crowding a partition.",
         "Cada uma tem sua própria chave — %d delas, sem repetição. Nada está lotando uma partição."},
        {"seen %d", "vi %d"},
        {"One key is carrying about %d%% of this topic. That is usually what a hot partition looks like from the "
         "inside.",
         "Uma chave está carregando uns %d%% deste tópico. Normalmente é assim que uma partição quente parece vista de "
         "dentro."},
        {"No single key is crowding this topic.", "Nenhuma chave sozinha está lotando este tópico."},
        {"Estimated from the %d read, weighted by what each partition holds — the tail is read per partition, so a "
         "flat "
         "count would call a quiet partition as loud as a busy one.",
         "Estimado a partir das %d lidas, ponderado pelo que cada partição guarda — o final é lido por partição, então "
         "uma "
         "contagem simples acharia uma partição quieta tão barulhenta quanto uma movimentada."},
        {"From the %d read with a key. Says nothing about the ones I haven't.",
         "A partir das %d lidas com chave. Não diz nada sobre as que eu não li."},
        {"Pick a row. I'll open the file.", "Escolha uma linha. Eu abro a ficha."},
        {"%d Avro messages the registry couldn't read for me. Each row says why.",
         "%d mensagens Avro que o registry não conseguiu ler para mim. Cada linha diz por quê."},
        {"%d Avro messages and no Schema Registry to read them with. Add one on the broker's form and I'll open them.",
         "%d mensagens Avro e nenhum Schema Registry para ler elas. Adicione um no formulário do broker e eu abro."},
        {"Case notes", "Anotações do caso"},
        {"No routing key on any of these.", "Nenhuma dessas tem routing key."},
        {"Every one has its own routing key — %d of them, no repeats.",
         "Cada uma tem sua própria routing key — %d delas, sem repetição."},
        {"One has a routing key; the other has none.", "Uma tem routing key; a outra não tem nenhuma."},
        {"One has a routing key; the other %d have none.", "Uma tem routing key; as outras %d não têm nenhuma."},
        {"%d have a routing key each, no repeats; the other one has none.",
         "%d têm uma routing key cada, sem repetir; a outra não tem nenhuma."},
        {"%d have a routing key each, no repeats; the other %d have none.",
         "%d têm uma routing key cada, sem repetir; as outras %d não têm nenhuma."},
        {"One routing key is on about %d%% of these — in a queue it says how the publisher addressed them, not where "
         "they pile up.",
         "Uma routing key está em uns %d%% dessas — numa fila ela diz como quem publicou as endereçou, não onde elas "
         "se "
         "acumulam."},
        {"No single routing key stands out in this queue.", "Nenhuma routing key sozinha se destaca nesta fila."},
        {"Arrival report", "Relatório de chegada"},
        {"Nothing read from this queue.", "Nada lido desta fila."},
        {"Nothing here I can compare — binary, or JSON that isn't an object. I'll show what I have.",
         "Nada aqui que eu possa comparar — binário, ou JSON que não é um objeto. Vou mostrar o que tenho."},
        {"Tessaron can't see who's in it: its members couldn't be read.",
         "O Tessaron não vê quem está nele: não deu para ler os membros."},
        {"state unknown", "estado desconhecido"},
        {"Some groups may be missing, and those listed before stay: %@",
         "Podem faltar grupos, e os listados antes ficam: %@"},
        {"Which topics %@ reads can't be seen: %@", "Não dá para ver quais tópicos %@ lê: %@"},
        {nullptr, nullptr},
    };
    // The view covers every row except the last, so its length is the array size minus one. For
    // example, three real rows plus the null sentinel give std::size of 4 and a view of length 3
    // that ends just before the sentinel. This is why the sentinel must stay last. If a row sat
    // below it, the view would include the {nullptr, nullptr} row and leave out that final real
    // row. The array is never empty, because the sentinel is always present, so the subtraction
    // cannot wrap around below zero.
    return {table, std::size(table) - 1};
}

} // namespace tessaron::L10nTable
