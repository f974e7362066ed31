#!/usr/bin/env bash
# A LAN evening of two copies of the game on one machine (lan_evening.py). The host takes the
# game's UDP port 8376, so the case runs in a network namespace of its own: its loopback up
# and a veth pair (both ends inside) carrying the default route, so the joining copy's
# discovery broadcast reaches the host as on a home network. Nothing leaves the namespace.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${CORVANE_LAN_NAMESPACE:-}" ]; then
  for tool in Xvfb xdotool ip unshare; do
    command -v "$tool" >/dev/null || { echo "skip: $tool is not installed"; exit 77; }
  done
  for how in "--net" "--user --map-root-user --net"; do
    # shellcheck disable=SC2086
    if unshare $how true 2>/dev/null; then
      # shellcheck disable=SC2086
      exec unshare $how env CORVANE_LAN_NAMESPACE=1 bash "$0" "$@"
    fi
  done
  echo "skip: this machine gives the case no network namespace (the host must not take port 8376 on the machine)"
  exit 77
fi
if ! { ip link set lo up && ip link add lan0 type veth peer name lan1 && ip addr add 10.215.0.1/24 dev lan0 &&
       ip link set lan0 up && ip link set lan1 up && ip route add default dev lan0; }; then
  echo "skip: no veth pair in the namespace"
  exit 77
fi
exec python3 "$here/lan_evening.py" "$@"
