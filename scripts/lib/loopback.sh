# Starts the loopback training platform for the app and writes the app's settings that point at
# it. Sourced by scripts/run and by the play tests that sign in, so both meet the same platform:
#   loopback_start <devplatform binary> <content dir> <run dir>
# sets platform_pid and platform_url and writes <run dir>/config/{session,backend,signin,restlogin}.json
# (pass that folder to the app with --config). The caller stops the platform (kill $platform_pid).
# The learner's password comes from SIM_LEARNER_PASSWORD (default "deckhand").
# The one-time code of the REST sign-in comes from SIM_VERIFICATION_CODE (default "246810").

loopback_start() {
  local devplatform="$1" content="$2" run="$3"
  mkdir -p "$run/config"
  # Local settings: a key and a learner that exist only on this machine.
  [ -s "$run/api-key" ] || head -c 48 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 64 > "$run/api-key"
  local api_key analytics_key
  api_key="$(cat "$run/api-key")"
  analytics_key="${api_key:0:40}"
  # Secrets go through the environment, not the command line others can read.
  DEVPLATFORM_API_TOKEN="$api_key" DEVPLATFORM_ANALYTICS_KEY="$analytics_key" \
  DEVPLATFORM_USER_PASSWORD="${SIM_LEARNER_PASSWORD:-deckhand}" \
  DEVPLATFORM_VERIFICATION_CODE="${SIM_VERIFICATION_CODE:-246810}" \
    "$devplatform" --port 0 --db "$run/platform.sqlite" \
    --data-root "$content/platform" --user-email learner@example.com \
    --user-name "Local Learner" --user-company dovek --user-department Galley \
    --user-phone 91234567 \
    --user-country NO \
    --user-email cook@example.com --user-name "Ingrid Bakke" --user-company dovek \
    --user-department Galley --user-country NO --user-high-score 820 \
    --user-email bosun@example.com --user-name "Tomas Lind" --user-company dovek \
    --user-department Deck --user-country SE --user-high-score 760 \
    --user-email chief@example.com --user-name "Maja Holm" --user-company dovek \
    --user-department Engine --user-country DK --user-high-score 640 \
    --user-email steward@example.com --user-name "Ola Strand" --user-company dovek \
    --user-department Galley --user-country NO --user-high-score 410 \
    > "$run/platform.log" 2>&1 &
  platform_pid=$!
  for _ in $(seq 1 100); do
    grep -q "listening on" "$run/platform.log" 2>/dev/null && break
    sleep 0.1
  done
  platform_url="$(sed -n 's/.*listening on \(http[^ ]*\).*/\1/p' "$run/platform.log" | head -n 1)"
  if [ -z "$platform_url" ]; then
    echo "the loopback platform did not start; see $run/platform.log" >&2
    kill "$platform_pid" 2>/dev/null || true
    return 1
  fi
  local url="$platform_url"
  cat > "$run/config/session.json" <<JSON
{
  "apiRoot": "$url/",
  "environments": {"production": "$url/", "staging": "$url/", "rc": "$url/"},
  "apiKey": "$api_key",
  "logServiceUrl": "$url/api/log.jsonp",
  "scoreServiceRoot": "$url/"
}
JSON
  cat > "$run/config/backend.json" <<JSON
{
  "contentHostRoot": "$url",
  "analyticsGatewayRoot": "$url",
  "analyticsApiKey": "$analytics_key"
}
JSON
  cat > "$run/config/signin.json" <<JSON
{
  "loginPageRoot": "$url/",
  "successHost": "$url",
  "platformTag": "crew",
  "userAgentTag": "/ShipCrewTraining"
}
JSON
  cat > "$run/config/restlogin.json" <<JSON
{
  "connectionProbeUrl": "$url/",
  "productionApiRoot": "$url/",
  "portalWebRoot": "$url/"
}
JSON
}
