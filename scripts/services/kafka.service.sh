# A Kafka broker of our own for the tests and the demo: one KRaft node (broker and controller in
# one JVM) on loopback only, on ports asked of the kernel, in a folder under $TESSARON_SERVICES_DIR.
# Sourced by run-with-services.sh and scripts/demo, which call start_kafka and stop_kafka.
#
# The broker comes from Maven's repository (kafka/pom.xml beside this file) into a cache folder
# outside the work tree, reused between runs. TESSARON_KAFKA_VERSION picks another release line
# (the tests run a second time against the last 3.x); TESSARON_TEST_KAFKA_VERSION tells the tests
# which one answers. Four listeners:
#   PLAINTEXT       TESSARON_TEST_KAFKA_BOOTSTRAP (anonymous, a super user: the tests' own seeding)
#   SASL_PLAINTEXT  TESSARON_TEST_KAFKA_SASL_BOOTSTRAP, SCRAM-SHA-256 and SCRAM-SHA-512: an
#                   administrator, a restricted user who may list and read one topic and nothing else,
#                   and a monitoring user (SCRAM-SHA-256) who may describe the cluster, one topic and one group
#   SSL             TESSARON_TEST_KAFKA_SSL_BOOTSTRAP, its certificate signed by a CA made for this
#                   run (TESSARON_TEST_KAFKA_CA_FILE)
#   SASL_SSL        TESSARON_TEST_KAFKA_SASL_SSL_BOOTSTRAP, the same users over the same TLS
#
# With TESSARON_KAFKA_CLUSTER=1 a cluster of three KRaft nodes starts beside the single node (in
# parallel, from the same jars, with the same listeners, users and certificate): each node broker
# and controller, with a folder and five ports of its own, replicating the internal topics three
# times. The tests reach it through
#   TESSARON_TEST_KAFKA_CLUSTER_BOOTSTRAP  the three nodes' plaintext addresses, comma-separated
#   TESSARON_TEST_KAFKA_CLUSTER_NODE<id>   node <id>'s plaintext address (ids 1, 2 and 3)
#   TESSARON_TEST_KAFKA_CLUSTER_DIR        a folder node-<id>/ per node; while the node runs,
#                                          node-<id>/pid holds its process. A test kills the node
#                                          (SIGKILL) itself; the service's keeper reaps it and
#                                          removes pid, and starts it again once node-<id>/start
#                                          exists (a test creates that file).

kafka_service_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
KAFKA_SERVICE_VERSION=${TESSARON_KAFKA_VERSION:-4.4.0}
KAFKA_SERVICE_PID=""

# shellcheck source=free-ports.sh
source "$(dirname "${BASH_SOURCE[0]}")/free-ports.sh"

# The broker's jars, fetched once through Maven into the cache and reused. Runs at once (the demo
# during the tests) take turns: one fetches, the others find the folder complete.
_kafka_libs() {
  local cache="${XDG_CACHE_HOME:-$HOME/.cache}/tessaron-mq/kafka-$KAFKA_SERVICE_VERSION" lock status=0
  if [ ! -e "$cache/complete" ]; then
    command -v mvn >/dev/null 2>&1 || { echo "kafka: Maven is not installed (scripts/setup --tests installs it)" >&2; return 1; }
    mkdir -p "$cache"
    exec {lock}>"$cache.lock"
    flock "$lock"
    if [ ! -e "$cache/complete" ]; then
      rm -rf "$cache/libs"
      # Maven's JVM keeps no performance data either: it would leave /tmp/hsperfdata_$USER behind.
      if MAVEN_OPTS="${MAVEN_OPTS:+$MAVEN_OPTS }-XX:-UsePerfData" \
           mvn -q -B -f "$kafka_service_dir/kafka/pom.xml" -Dkafka.version="$KAFKA_SERVICE_VERSION" \
           dependency:copy-dependencies -DoutputDirectory="$cache/libs" -DincludeScope=runtime \
           >"$cache/maven.log" 2>&1; then
        : >"$cache/complete"
      else
        echo "kafka: Maven could not fetch the broker from its repository (see $cache/maven.log)" >&2
        status=1
      fi
    fi
    exec {lock}>&-
    [ $status -eq 0 ] || return 1
  fi
  KAFKA_SERVICE_CLASSPATH="$cache/libs/*"
}

# No JVM here keeps performance data: its file in /tmp would outlive a JVM that was killed.
_kafka_java() {
  java -Xms64m -Xmx256m -XX:TieredStopAtLevel=1 -XX:-UsePerfData -Xshare:auto \
    -Dlog4j2.configurationFile="$KAFKA_SERVICE_DIR/log4j2-tools.properties" -cp "$KAFKA_SERVICE_CLASSPATH" "$@"
}

# A CA for this run and a server certificate for 127.0.0.1 signed by it, as a PKCS#12 keystore.
_kafka_certificates() {
  local dir=$1 password=$2
  (
    cd "$dir" || exit 1
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Tessaron test CA" \
      -keyout ca.key -out ca.pem &&
      openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" -keyout server.key -out server.csr &&
      printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n' >server.ext &&
      openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 \
        -extfile server.ext -out server.pem &&
      openssl pkcs12 -export -in server.pem -inkey server.key -certfile ca.pem -name broker \
        -passout "pass:$password" -out server.p12
  ) >/dev/null 2>&1
}

_kafka_answers() {
  kcat -b "$1" -L -m 2 >/dev/null 2>&1
}

# A node's log goes to server.log in its folder: _kafka_log_config FOLDER
_kafka_log_config() {
  cat >"$1/log4j2.properties" <<EOF
rootLogger.level = WARN
rootLogger.appenderRef.file.ref = file
appender.file.type = File
appender.file.name = file
appender.file.fileName = $1/server.log
appender.file.layout.type = PatternLayout
appender.file.layout.pattern = [%d] %p %m (%c)%n
EOF
}

# A node's server.properties on standard output:
# _kafka_properties FOLDER ID VOTERS REPLICAS PLAIN SASL SSL SASL_SSL CONTROLLER TLS_FOLDER STORE_PASSWORD
_kafka_properties() {
  local dir=$1 id=$2 voters=$3 replicas=$4 plain=$5 sasl=$6 ssl=$7 sasl_ssl=$8 controller=$9 tls=${10} store_password=${11}
  local min_isr=$((replicas > 1 ? 2 : 1))
  cat <<EOF
process.roles=broker,controller
node.id=$id
controller.quorum.voters=$voters
controller.listener.names=CONTROLLER
listeners=PLAINTEXT://127.0.0.1:$plain,SASL_PLAINTEXT://127.0.0.1:$sasl,SSL://127.0.0.1:$ssl,SASL_SSL://127.0.0.1:$sasl_ssl,CONTROLLER://127.0.0.1:$controller
advertised.listeners=PLAINTEXT://127.0.0.1:$plain,SASL_PLAINTEXT://127.0.0.1:$sasl,SSL://127.0.0.1:$ssl,SASL_SSL://127.0.0.1:$sasl_ssl
listener.security.protocol.map=PLAINTEXT:PLAINTEXT,SASL_PLAINTEXT:SASL_PLAINTEXT,SSL:SSL,SASL_SSL:SASL_SSL,CONTROLLER:PLAINTEXT
inter.broker.listener.name=PLAINTEXT
log.dirs=$dir/data

# SCRAM only, as managed clusters and the usual operators sign users in; the credentials are
# written into the node's storage when it is formatted.
sasl.enabled.mechanisms=SCRAM-SHA-256,SCRAM-SHA-512
listener.name.sasl_plaintext.scram-sha-256.sasl.jaas.config=org.apache.kafka.common.security.scram.ScramLoginModule required;
listener.name.sasl_plaintext.scram-sha-512.sasl.jaas.config=org.apache.kafka.common.security.scram.ScramLoginModule required;
listener.name.sasl_ssl.scram-sha-256.sasl.jaas.config=org.apache.kafka.common.security.scram.ScramLoginModule required;
listener.name.sasl_ssl.scram-sha-512.sasl.jaas.config=org.apache.kafka.common.security.scram.ScramLoginModule required;
ssl.keystore.type=PKCS12
ssl.keystore.location=$tls/server.p12
ssl.keystore.password=$store_password
ssl.key.password=$store_password
ssl.client.auth=none

# Anonymous (the plaintext, TLS and controller listeners) and the administrator may do anything;
# the restricted user only what the ACLs grant.
authorizer.class.name=org.apache.kafka.metadata.authorizer.StandardAuthorizer
super.users=User:ANONYMOUS;User:admin

# Internal topics on every node there is, with few partitions; groups that form at once.
offsets.topic.replication.factor=$replicas
offsets.topic.num.partitions=3
transaction.state.log.replication.factor=$replicas
transaction.state.log.min.isr=$min_isr
transaction.state.log.num.partitions=3
share.coordinator.state.topic.replication.factor=$replicas
share.coordinator.state.topic.min.isr=$min_isr
group.initial.rebalance.delay.ms=0
num.partitions=1
auto.create.topics.enable=true
log.cleaner.backoff.ms=1000
log.retention.check.interval.ms=5000
EOF
  if ((replicas > 1)); then
    # A killed node is fenced, and its leaders move, in six seconds rather than nine; a node starved
    # of the processor under a loaded run still has five heartbeats' time before it is fenced.
    printf 'broker.heartbeat.interval.ms=1000\nbroker.session.timeout.ms=6000\n'
    # The cleaner's map would take 128 MB of the cluster node's small heap at start.
    echo "log.cleaner.dedupe.buffer.size=16777216"
    # Few request threads: each wakes several times a second, and the cluster idles most of a run.
    printf 'num.network.threads=1\nnum.io.threads=2\nbackground.threads=2\n'
  fi
  # The new consumer-group protocol is a preview the 3.x line serves only when asked to.
  case $KAFKA_SERVICE_VERSION in 3.*) echo "group.coordinator.rebalance.protocols=classic,consumer" ;; esac
  return 0
}

# An identifier that starts with "-" would be read as an option by the storage tool.
_kafka_cluster_id() {
  local id=-
  while [[ $id == -* ]]; do
    id=$(python3 -c 'import base64,uuid;print(base64.urlsafe_b64encode(uuid.uuid4().bytes).decode().rstrip("="))')
  done
  echo "$id"
}

# Formats a node's storage with the users:
# _kafka_format FOLDER CLUSTER_ID ADMIN_PASSWORD READER_PASSWORD [WATCHER_PASSWORD]
_kafka_format() {
  local dir=$1 cluster=$2 admin_password=$3 reader_password=$4 watcher=()
  [ -n "${5:-}" ] && watcher=(--add-scram "SCRAM-SHA-256=[name=watcher,password=$5]")
  if ! _kafka_java kafka.tools.StorageTool format --config "$dir/server.properties" --cluster-id "$cluster" \
       --add-scram "SCRAM-SHA-256=[name=admin,password=$admin_password]" \
       --add-scram "SCRAM-SHA-512=[name=admin,password=$admin_password]" \
       --add-scram "SCRAM-SHA-256=[name=reader,password=$reader_password]" \
       --add-scram "SCRAM-SHA-512=[name=reader,password=$reader_password]" "${watcher[@]}" >"$dir/format.log" 2>&1; then
    echo "kafka: formatting the storage of $dir failed:" >&2
    tail -n 20 "$dir/format.log" >&2
    return 1
  fi
}

KAFKA_CLUSTER_DIR=""
KAFKA_CLUSTER_KEEPERS=()

# The cluster's three folders with their properties, formatted in parallel:
# _kafka_cluster_prepare "PORTS" TLS_FOLDER STORE_PASSWORD ADMIN_PASSWORD READER_PASSWORD
_kafka_cluster_prepare() {
  local ports tls=$2 store_password=$3 admin_password=$4 reader_password=$5 voters="" n
  read -r -a ports <<<"$1"
  # Node n's ports: plaintext, SASL, TLS, SASL over TLS, controller.
  for n in 1 2 3; do
    voters+="${voters:+,}$n@127.0.0.1:${ports[$(((n - 1) * 5 + 4))]}"
  done
  local cluster formats=() status=0
  cluster=$(_kafka_cluster_id)
  for n in 1 2 3; do
    local node="$KAFKA_CLUSTER_DIR/node-$n" p=$(((n - 1) * 5))
    mkdir -p "$node/data"
    echo "127.0.0.1:${ports[$p]}" >"$node/address"
    _kafka_log_config "$node"
    _kafka_properties "$node" "$n" "$voters" 3 "${ports[$p]}" "${ports[$((p + 1))]}" "${ports[$((p + 2))]}" \
      "${ports[$((p + 3))]}" "${ports[$((p + 4))]}" "$tls" "$store_password" >"$node/server.properties"
    _kafka_format "$node" "$cluster" "$admin_password" "$reader_password" &
    formats+=($!)
  done
  for n in "${formats[@]}"; do wait "$n" || status=1; done
  return $status
}

# Keeps one node of the cluster (runs in the background for as long as the cluster does): starts
# it, reaps it when it ends (a test's SIGKILL), and starts it again once node-<id>/start exists. The
# node is this shell's child so that its end is reaped here, whoever killed it.
_kafka_keep_node() {
  local node=$1
  # Its folder gone (a run cut short) is as good as told to stop.
  while [ -d "$node" ] && [ ! -e "$KAFKA_CLUSTER_DIR/stopping" ]; do
    rm -f "$node/start"
    java -Xms64m -Xmx256m -XX:+UseSerialGC -XX:TieredStopAtLevel=1 -XX:-UsePerfData -Xshare:auto -Djava.awt.headless=true \
      -Dlog4j2.configurationFile="$node/log4j2.properties" -cp "$KAFKA_SERVICE_CLASSPATH" \
      kafka.Kafka "$node/server.properties" >>"$node/stdout.log" 2>&1 </dev/null &
    local pid=$!
    echo "$pid" >"$node/pid.new" && mv -f "$node/pid.new" "$node/pid"
    wait "$pid" || true
    rm -f "$node/pid"
    until [ -e "$node/start" ] || [ -e "$KAFKA_CLUSTER_DIR/stopping" ] || [ ! -d "$node" ]; do sleep 0.2; done
  done
}

# Waits until the cluster's metadata names all three nodes (up to 90 s), or a node has ended.
_kafka_cluster_ready() {
  local bootstrap=$1 until=$((SECONDS + 90)) n
  while ((SECONDS < until)); do
    # A node that ended while starting (its keeper removed its pid) is not coming.
    for n in 1 2 3; do [ -e "$KAFKA_CLUSTER_DIR/node-$n/pid" ] || return 1; done
    kcat -b "$bootstrap" -L -m 2 2>/dev/null | grep -q '^ 3 brokers:' && return 0
    sleep 0.25
  done
  return 1
}

_kafka_stop_cluster() {
  unset TESSARON_TEST_KAFKA_CLUSTER_BOOTSTRAP TESSARON_TEST_KAFKA_CLUSTER_DIR \
    TESSARON_TEST_KAFKA_CLUSTER_NODE1 TESSARON_TEST_KAFKA_CLUSTER_NODE2 TESSARON_TEST_KAFKA_CLUSTER_NODE3
  [ -n "${KAFKA_CLUSTER_DIR:-}" ] || return 0
  : >"$KAFKA_CLUSTER_DIR/stopping" 2>/dev/null
  # Its data goes with the folder, so no orderly shutdown: every node is killed, again while a
  # keeper was just starting one, until every keeper has ended.
  local i n pid alive
  for ((i = 0; i < 50; i++)); do
    for n in 1 2 3; do
      pid=$(cat "$KAFKA_CLUSTER_DIR/node-$n/pid" 2>/dev/null) && kill -KILL "$pid" 2>/dev/null
    done
    alive=0
    for pid in "${KAFKA_CLUSTER_KEEPERS[@]}"; do kill -0 "$pid" 2>/dev/null && alive=1; done
    ((alive)) || break
    sleep 0.2
  done
  for pid in "${KAFKA_CLUSTER_KEEPERS[@]}"; do
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  KAFKA_CLUSTER_KEEPERS=()
  rm -rf "$KAFKA_CLUSTER_DIR"
  KAFKA_CLUSTER_DIR=""
  return 0
}

start_kafka() {
  command -v java >/dev/null 2>&1 || { echo "kafka: Java is not installed (scripts/setup --tests installs it)" >&2; return 1; }
  command -v kcat >/dev/null 2>&1 || { echo "kafka: kcat is not installed (scripts/setup --tests installs it)" >&2; return 1; }
  _kafka_libs || return 1

  KAFKA_SERVICE_DIR="$TESSARON_SERVICES_DIR/kafka"
  local dir=$KAFKA_SERVICE_DIR
  mkdir -p "$dir/data" "$dir/tls"
  local ports plain sasl ssl sasl_ssl controller cluster_ports count=5
  # The cluster's fifteen ports are asked for with these, so that none is handed out twice.
  [ "${TESSARON_KAFKA_CLUSTER:-0}" = 1 ] && count=20
  ports=$(services_free_ports $count) || return 1
  read -r plain sasl ssl sasl_ssl controller cluster_ports <<<"$ports"

  local store_password admin_password reader_password watcher_password
  store_password=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
  admin_password=admin-$(head -c 6 /dev/urandom | od -An -tx1 | tr -d ' \n')
  reader_password=reader-$(head -c 6 /dev/urandom | od -An -tx1 | tr -d ' \n')
  watcher_password=watcher-$(head -c 6 /dev/urandom | od -An -tx1 | tr -d ' \n')
  _kafka_certificates "$dir/tls" "$store_password" || { echo "kafka: openssl could not make the run's certificates" >&2; return 1; }

  _kafka_log_config "$dir"
  cat >"$dir/log4j2-tools.properties" <<EOF
rootLogger.level = ERROR
rootLogger.appenderRef.stderr.ref = stderr
appender.stderr.type = Console
appender.stderr.name = stderr
appender.stderr.target = SYSTEM_ERR
appender.stderr.layout.type = PatternLayout
appender.stderr.layout.pattern = %p %m%n
EOF

  _kafka_properties "$dir" 1 "1@127.0.0.1:$controller" 1 "$plain" "$sasl" "$ssl" "$sasl_ssl" "$controller" \
    "$dir/tls" "$store_password" >"$dir/server.properties"

  # The cluster's nodes are formatted while this one is.
  local cluster_prepared=""
  if [ "${TESSARON_KAFKA_CLUSTER:-0}" = 1 ]; then
    KAFKA_CLUSTER_DIR="$TESSARON_SERVICES_DIR/kafka-cluster"
    mkdir -p "$KAFKA_CLUSTER_DIR"
    _kafka_cluster_prepare "$cluster_ports" "$dir/tls" "$store_password" "$admin_password" "$reader_password" &
    cluster_prepared=$!
  fi
  if ! _kafka_format "$dir" "$(_kafka_cluster_id)" "$admin_password" "$reader_password" "$watcher_password"; then
    [ -n "$cluster_prepared" ] && wait "$cluster_prepared"
    _kafka_stop_cluster
    return 1
  fi
  if [ -n "$cluster_prepared" ]; then
    if wait "$cluster_prepared"; then
      local n
      for n in 1 2 3; do
        # The keeper's own word of a node killed goes to the node's folder, not the run's output.
        _kafka_keep_node "$KAFKA_CLUSTER_DIR/node-$n" 2>>"$KAFKA_CLUSTER_DIR/node-$n/keeper.log" &
        KAFKA_CLUSTER_KEEPERS+=($!)
      done
    else
      echo "kafka: the cluster of three could not be prepared; its tests report themselves skipped" >&2
      _kafka_stop_cluster
    fi
  fi

  (exec java -Xms128m -Xmx512m -XX:+UseSerialGC -XX:-UsePerfData -Xshare:auto -Djava.awt.headless=true \
     -Dlog4j2.configurationFile="$dir/log4j2.properties" -cp "$KAFKA_SERVICE_CLASSPATH" \
     kafka.Kafka "$dir/server.properties" >"$dir/stdout.log" 2>&1) &
  KAFKA_SERVICE_PID=$!

  local i
  for ((i = 0; i < 240; i++)); do
    if ! kill -0 "$KAFKA_SERVICE_PID" 2>/dev/null; then
      echo "kafka: the broker ended while starting; its log:" >&2
      tail -n 30 "$dir/server.log" "$dir/stdout.log" >&2
      KAFKA_SERVICE_PID=""
      stop_kafka
      return 1
    fi
    _kafka_answers "127.0.0.1:$plain" && break
    sleep 0.25
  done
  if ! _kafka_answers "127.0.0.1:$plain"; then
    echo "kafka: the broker did not answer on 127.0.0.1:$plain within 60 s" >&2
    stop_kafka
    return 1
  fi

  # The restricted user may see and read one topic and see another without reading it; nothing
  # else (no group, no other topic). The watcher, a monitoring user, may describe the cluster (so
  # every group is listed to it), one group and the reader's topic, and nothing else.
  local reader_topic=tessaron-reader-topic glimpse_topic=tessaron-reader-glimpse watched_group=tessaron-watched-group
  # The ACL tool moved from the broker's own package to the tools' in 4.0.
  local acl_tool=org.apache.kafka.tools.AclCommand
  case $KAFKA_SERVICE_VERSION in 3.*) acl_tool=kafka.admin.AclCommand ;; esac
  if ! _kafka_java "$acl_tool" --bootstrap-server "127.0.0.1:$plain" --add \
       --allow-principal User:reader --operation Read --operation Describe --topic "$reader_topic" \
       >"$dir/acl.log" 2>&1 ||
     ! _kafka_java "$acl_tool" --bootstrap-server "127.0.0.1:$plain" --add \
       --allow-principal User:reader --operation Describe --topic "$glimpse_topic" >>"$dir/acl.log" 2>&1 ||
     ! _kafka_java "$acl_tool" --bootstrap-server "127.0.0.1:$plain" --add --allow-principal User:watcher \
       --operation Describe --cluster --topic "$reader_topic" --group "$watched_group" >>"$dir/acl.log" 2>&1; then
    echo "kafka: the restricted user's ACLs could not be set:" >&2
    tail -n 20 "$dir/acl.log" >&2
    stop_kafka
    return 1
  fi

  export TESSARON_TEST_KAFKA_BOOTSTRAP="127.0.0.1:$plain"
  export TESSARON_TEST_KAFKA_SASL_BOOTSTRAP="127.0.0.1:$sasl"
  export TESSARON_TEST_KAFKA_SSL_BOOTSTRAP="127.0.0.1:$ssl"
  export TESSARON_TEST_KAFKA_SASL_SSL_BOOTSTRAP="127.0.0.1:$sasl_ssl"
  export TESSARON_TEST_KAFKA_VERSION="$KAFKA_SERVICE_VERSION"
  export TESSARON_TEST_KAFKA_CA_FILE="$dir/tls/ca.pem"
  export TESSARON_TEST_KAFKA_ADMIN_USER=admin TESSARON_TEST_KAFKA_ADMIN_PASSWORD="$admin_password"
  export TESSARON_TEST_KAFKA_READER_USER=reader TESSARON_TEST_KAFKA_READER_PASSWORD="$reader_password"
  export TESSARON_TEST_KAFKA_READER_TOPIC="$reader_topic" TESSARON_TEST_KAFKA_GLIMPSE_TOPIC="$glimpse_topic"
  export TESSARON_TEST_KAFKA_WATCHER_USER=watcher TESSARON_TEST_KAFKA_WATCHER_PASSWORD="$watcher_password"
  export TESSARON_TEST_KAFKA_WATCHED_GROUP="$watched_group"
  # The broker's process, so a test can stop it (SIGSTOP) and resume it (SIGCONT) under a session.
  export TESSARON_TEST_KAFKA_PID="$KAFKA_SERVICE_PID"
  # The broker's own console clients, for the demo's groups.
  export TESSARON_KAFKA_CLASSPATH="$KAFKA_SERVICE_CLASSPATH"
  echo "kafka: broker $KAFKA_SERVICE_VERSION at 127.0.0.1:$plain (SASL $sasl, TLS $ssl, SASL over TLS $sasl_ssl)"

  if [ -n "$KAFKA_CLUSTER_DIR" ]; then
    local addresses n
    addresses=$(cat "$KAFKA_CLUSTER_DIR"/node-{1,2,3}/address | paste -sd,)
    if _kafka_cluster_ready "$addresses"; then
      export TESSARON_TEST_KAFKA_CLUSTER_BOOTSTRAP="$addresses" TESSARON_TEST_KAFKA_CLUSTER_DIR="$KAFKA_CLUSTER_DIR"
      for n in 1 2 3; do
        export "TESSARON_TEST_KAFKA_CLUSTER_NODE$n=$(cat "$KAFKA_CLUSTER_DIR/node-$n/address")"
      done
      echo "kafka: a cluster of three nodes at $addresses"
    else
      echo "kafka: the cluster of three did not form; its tests report themselves skipped. Its errors:" >&2
      grep -h -m 3 -E 'ERROR|Error:' "$KAFKA_CLUSTER_DIR"/node-*/server.log "$KAFKA_CLUSTER_DIR"/node-*/stdout.log >&2
      _kafka_stop_cluster
    fi
  fi
  return 0
}

stop_kafka() {
  _kafka_stop_cluster
  unset TESSARON_TEST_KAFKA_BOOTSTRAP TESSARON_TEST_KAFKA_SASL_BOOTSTRAP TESSARON_TEST_KAFKA_SSL_BOOTSTRAP \
    TESSARON_TEST_KAFKA_SASL_SSL_BOOTSTRAP TESSARON_TEST_KAFKA_VERSION \
    TESSARON_TEST_KAFKA_CA_FILE TESSARON_TEST_KAFKA_ADMIN_USER TESSARON_TEST_KAFKA_ADMIN_PASSWORD \
    TESSARON_TEST_KAFKA_READER_USER TESSARON_TEST_KAFKA_READER_PASSWORD TESSARON_TEST_KAFKA_READER_TOPIC TESSARON_TEST_KAFKA_GLIMPSE_TOPIC \
    TESSARON_TEST_KAFKA_WATCHER_USER TESSARON_TEST_KAFKA_WATCHER_PASSWORD TESSARON_TEST_KAFKA_WATCHED_GROUP \
    TESSARON_KAFKA_CLASSPATH TESSARON_TEST_KAFKA_PID
  if [ -n "${KAFKA_SERVICE_PID:-}" ]; then
    # A test that stopped the broker and died before resuming it would leave TERM pending.
    kill -CONT "$KAFKA_SERVICE_PID" 2>/dev/null || true
    # TERM is the broker's orderly shutdown; one node has no one to hand its partitions to.
    kill -TERM "$KAFKA_SERVICE_PID" 2>/dev/null || true
    local i
    for ((i = 0; i < 100; i++)); do
      kill -0 "$KAFKA_SERVICE_PID" 2>/dev/null || break
      sleep 0.2
    done
    kill -KILL "$KAFKA_SERVICE_PID" 2>/dev/null || true
    wait "$KAFKA_SERVICE_PID" 2>/dev/null || true
    KAFKA_SERVICE_PID=""
  fi
  [ -n "${KAFKA_SERVICE_DIR:-}" ] && rm -rf "$KAFKA_SERVICE_DIR"
  KAFKA_SERVICE_DIR=""
  return 0
}
