#!/usr/bin/env bash
# Plays a script against the built app on the loopback training platform (a fresh one in the work
# folder, started as scripts/run starts it) and checks what the terminal showed, as
# play_check.cmake does, and which requests the platform answered with success:
#   play_on_platform.sh <sim_app> <devplatform> <content dir> <work dir> <script>
#                       "<text>;<text>..." [<answered path suffix>...]
set -euo pipefail
app="$1" devplatform="$2" content="$3" work="$4" script="$5" expect="$6"
shift 6
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
rm -rf "$work"
mkdir -p "$work"
. "$root/scripts/lib/loopback.sh"
loopback_start "$devplatform" "$content" "$work"
trap 'kill "$platform_pid" 2>/dev/null || true' EXIT
cmake -DAPP="$app" -DCONTENT="$content" -DDATA="$work/data" -DSCRIPT="$script" \
  "-DARGS=--config $work/config" "-DEXPECT=$expect" -P "$here/play_check.cmake"
# CMake fetches the platform's request list: it is here already, a command-line client may not be.
cat > "$work/fetch.cmake" <<'CMAKE'
file(DOWNLOAD "${URL}" "${OUT}" STATUS status)
list(GET status 0 code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "cannot read ${URL}: ${status}")
endif()
CMAKE
cmake -DURL="$platform_url/_test/requests" -DOUT="$work/requests.json" -P "$work/fetch.cmake"
answered="$(tr -d ' \n' < "$work/requests.json")"
status=0
for suffix in "$@"; do
  if ! grep -qF "$suffix\",\"status\":200" <<<"$answered"; then
    echo "the platform never answered $suffix with success" >&2
    status=1
  fi
done
[ "$status" = 0 ] || echo "$answered" >&2
exit "$status"
