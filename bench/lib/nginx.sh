# Shared by the benchmarks that download from a real web server: nginx from Debian in a prefix of
# its own, on free loopback ports, as the calling script's child (the system's nginx service is
# neither used nor touched), with a certificate authority made for the run.
# shellcheck shell=bash

# bench_nginx_install: nginx-light when it is missing (the package starts the system's service,
# which the benchmarks do not need: it is stopped again).
bench_nginx_install() {
  if [ ! -x /usr/sbin/nginx ]; then
    if [ "$(id -u)" -ne 0 ]; then
      echo "nginx is missing and installing it needs root" >&2
      return 1
    fi
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends nginx-light
    systemctl disable --now nginx 2>/dev/null || service nginx stop 2>/dev/null || true
  fi
}

# bench_free_ports N: N free loopback ports, separated by blanks.
bench_free_ports() {
  python3 -c '
import socket, sys
sockets = [socket.socket() for _ in range(int(sys.argv[1]))]
for s in sockets:
    s.bind(("127.0.0.1", 0))
print(*(s.getsockname()[1] for s in sockets))' "$1"
}

# bench_authority WORK [NAMES]: WORK/ca.pem and a server certificate for 127.0.0.1, localhost and
# the further subject names NAMES ("IP:10.1.2.3,DNS:name") signed by it (WORK/server.pem,
# WORK/server.key).
bench_authority() {
  local work=$1 names=${2:+,$2}
  openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=Kestrin bench CA" \
    -keyout "$work/ca.key" -out "$work/ca.pem" 2>/dev/null
  openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" \
    -keyout "$work/server.key" -out "$work/server.csr" 2>/dev/null
  printf 'subjectAltName=IP:127.0.0.1,DNS:localhost%s\nbasicConstraints=CA:FALSE\n' "$names" >"$work/server.ext"
  openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" -CAcreateserial \
    -days 1 -extfile "$work/server.ext" -out "$work/server.pem" 2>/dev/null
}

# bench_nginx_start WORK HTTP_PORT HTTPS_PORT [ADDRESS]: serves WORK/served on ADDRESS (127.0.0.1 by
# default) over plain HTTP and over HTTPS with bench_authority's certificate; sets bench_nginx_pid.
# BENCH_NGINX_LISTEN adds options to both listen directives (for example "sndbuf=256k").
# Run it in the network namespace the server belongs to by prefixing BENCH_NGINX_WRAP (for example
# "ip netns exec NAME").
bench_nginx_start() {
  local work=$1 http_port=$2 https_port=$3 address=${4:-127.0.0.1}
  # nginx's workers run as nobody when started by root: they must reach the served files.
  chmod 755 "$work"
  mkdir -p "$work/served" "$work/temp"
  chmod 755 "$work/served"
  cat >"$work/nginx.conf" <<CONF
daemon off;
worker_processes 1;
pid $work/nginx.pid;
error_log $work/error.log warn;
events { worker_connections 64; }
http {
  log_format ranges '\$request_uri \$status "\$http_range" \$body_bytes_sent \$msec \$request_time';
  access_log $work/access.log ranges;
  sendfile on;
  tcp_nopush on;
  default_type application/octet-stream;
  client_body_temp_path $work/temp/body;
  proxy_temp_path $work/temp/proxy;
  fastcgi_temp_path $work/temp/fastcgi;
  uwsgi_temp_path $work/temp/uwsgi;
  scgi_temp_path $work/temp/scgi;
  server {
    listen $address:$http_port ${BENCH_NGINX_LISTEN:-};
    root $work/served;
  }
  server {
    listen $address:$https_port ssl ${BENCH_NGINX_LISTEN:-};
    ssl_certificate $work/server.pem;
    ssl_certificate_key $work/server.key;
    root $work/served;
  }
}
CONF
  ${BENCH_NGINX_WRAP:-} /usr/sbin/nginx -p "$work" -e "$work/error.log" -c "$work/nginx.conf" &
  bench_nginx_pid=$!
  for _ in $(seq 100); do
    ${BENCH_NGINX_WRAP:-} curl -s -o /dev/null "http://$address:$http_port/" && return 0
    sleep 0.05
  done
  echo "nginx did not start: $(cat "$work/error.log" 2>/dev/null)" >&2
  return 1
}

# bench_nginx_stop: ends the server bench_nginx_start started.
bench_nginx_stop() {
  if [ -n "${bench_nginx_pid:-}" ]; then
    kill "$bench_nginx_pid" 2>/dev/null || true
    wait "$bench_nginx_pid" 2>/dev/null || true
    bench_nginx_pid=
  fi
}
