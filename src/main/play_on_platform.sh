#!/usr/bin/env bash
# Plays scripts against the built app on the loopback training platform (a fresh one in the work
# folder, started as scripts/run starts it) and checks what the terminal showed, as
# play_check.cmake does, and what the platform answered and stored. One script:
#   play_on_platform.sh <sim_app> <devplatform> <content dir> <work dir> <script>
#                       "<text>;<text>..." [<answered path suffix>...]
# or several runs of the app, as one device starts it again and again, given as steps:
#   play_on_platform.sh <sim_app> <devplatform> <content dir> <work dir> <step>...
#   run <script> "<text>;<text>..."  plays the script; every run keeps the data folder of the
#                                    runs before it (device preferences, downloads)
#   switch <request>                 before the next run: POST /_test/<request> on the platform,
#                                    e.g. "fail?count=1&status=503&path=/api/v1/users/me"
#   seed <request> <file>            the same with the file as the JSON body, e.g.
#                                    seed "prefs?user_id=1" record_SignOnDone.json (a learner
#                                    record with chapters finished; a relative file is looked
#                                    for beside the scripts, in <content dir>/play)
#   launch "<argument>..."           the runs after it start with these launch arguments too,
#                                    e.g. "scene:PortalLogin companyname=dovek"
#   answered <path suffix>           after the runs: a request for it was answered with success
#   status <code> <path suffix>      after the runs: a request for it was answered with <code>
#   stored <inspection> "<check>;<check>..."
#                                    after the runs: GET /_test/<inspection> and check its JSON
#                                    (platform_check.cmake says how a check reads)
# The app may take $SIM_PLAY_TIMEOUT seconds per run (600 unless set), as play_check.cmake's
# TIMEOUT; the test's own timeout should end a run that hangs. Every run draws from --seed
# $SIM_PLAY_SEED (7 unless set), so the inspection's faults and the key moments shown are the same
# each time a script plays.
set -euo pipefail
app="$1" devplatform="$2" content="$3" work="$4"
shift 4
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"

steps=()
case "${1:-}" in
  run | switch | seed | launch | answered | status | stored) steps=("$@") ;;
  *)
    steps=(run "$1" "$2")
    shift 2
    for suffix in "$@"; do steps+=(answered "$suffix"); done
    ;;
esac

rm -rf "$work"
mkdir -p "$work/data"
. "$root/scripts/lib/loopback.sh"
loopback_start "$devplatform" "$content" "$work"
trap 'kill "$platform_pid" 2>/dev/null || true' EXIT
platform_host="${platform_url#http://}"
platform_port="${platform_host##*:}"
platform_host="${platform_host%:*}"

# POSTs one test-control request, with the file's bytes as a JSON body when one is given; bash's
# own socket, as a command-line client may not be here.
post_control() {
  local request="$1" file="${2:-}" answer length=0
  if [ -n "$file" ]; then
    [[ "$file" == /* ]] || file="$content/play/$file"
    if [ ! -r "$file" ]; then
      echo "no seed file $file" >&2
      return 1
    fi
    length="$(wc -c < "$file")"
  fi
  exec 3<>"/dev/tcp/$platform_host/$platform_port"
  printf 'POST /_test/%s HTTP/1.1\r\nHost: %s\r\nContent-Type: application/json\r\nContent-Length: %d\r\nConnection: close\r\n\r\n' \
    "$request" "$platform_host" "$length" >&3
  [ -z "$file" ] || cat "$file" >&3
  answer="$(cat <&3)"
  exec 3<&-
  if [[ "$answer" != "HTTP/1.1 200"* ]]; then
    echo "the platform refused $request${file:+ with $file}: ${answer%%$'\r'*}" >&2
    return 1
  fi
}

# CMake fetches the platform's inspections: it is here already, a command-line client may not be.
cat > "$work/fetch.cmake" <<'CMAKE'
file(DOWNLOAD "${URL}" "${OUT}" STATUS status)
list(GET status 0 code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "cannot read ${URL}: ${status}")
endif()
CMAKE

status=0
after=()
runs=0
launch_args=""
set -- "${steps[@]}"
while [ $# -gt 0 ]; do
  case "$1" in
    run)
      runs=$((runs + 1))
      echo "-- run $runs: $2"
      cmake -DAPP="$app" -DCONTENT="$content" -DDATA="$work/data" -DKEEP_DATA=ON -DSCRIPT="$2" \
        "-DARGS=--config $work/config --seed ${SIM_PLAY_SEED:-7} $launch_args" "-DEXPECT=$3" \
        "-DTIMEOUT=${SIM_PLAY_TIMEOUT:-600}" \
        -P "$here/play_check.cmake"
      shift 3
      ;;
    launch)
      launch_args="$2"
      shift 2
      ;;
    switch)
      post_control "$2"
      shift 2
      ;;
    seed)
      post_control "$2" "$3"
      shift 3
      ;;
    answered)
      after+=("200" "$2")
      shift 2
      ;;
    status)
      after+=("$2" "$3")
      shift 3
      ;;
    stored)
      after+=("stored:$2" "$3")
      shift 3
      ;;
    *)
      echo "unknown step \"$1\"" >&2
      exit 2
      ;;
  esac
done

cmake -DURL="$platform_url/_test/requests" -DOUT="$work/requests.json" -P "$work/fetch.cmake"
answered="$(tr -d ' \n' < "$work/requests.json")"
set -- "${after[@]+"${after[@]}"}"
checks=0
while [ $# -gt 0 ]; do
  kind="$1" what="$2"
  shift 2
  checks=$((checks + 1))
  case "$kind" in
    stored:*)
      inspection="${kind#stored:}"
      cmake -DURL="$platform_url/_test/$inspection" -DOUT="$work/inspection-$checks.json" \
        -P "$work/fetch.cmake"
      cmake -DFILE="$work/inspection-$checks.json" "-DCHECKS=$what" \
        -P "$here/platform_check.cmake" || status=1
      ;;
    *)
      if ! grep -qF "$what\",\"status\":$kind" <<<"$answered"; then
        echo "the platform never answered $what with status $kind" >&2
        status=1
      fi
      ;;
  esac
done
[ "$status" = 0 ] || echo "$answered" >&2
exit "$status"
