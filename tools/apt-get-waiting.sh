#!/usr/bin/env bash
# Runs apt-get with the arguments given. While another package manager run holds apt's or dpkg's
# locks it waits for that run to end, up to APT_WAIT seconds (default 600), instead of failing.
# apt-get waits for dpkg's lock by itself (DPkg::Lock::Timeout), but not for the locks of the
# package lists (update) or of the download folder: a run refused one of those is tried again
# every 5 seconds until the time is up.
set -euo pipefail
limit="${APT_WAIT:-600}"
deadline=$((SECONDS + limit))
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
told=0
while true; do
    left=$((deadline - SECONDS > 1 ? deadline - SECONDS : 1))
    if DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$left" "$@" 2>&1 | tee "$log"; then
        exit 0
    fi
    if ! grep -q "Could not get lock" "$log" || [ "$SECONDS" -ge "$deadline" ]; then
        exit 1
    fi
    if [ "$told" = 0 ]; then
        echo "Waiting for the other package manager run to end (at most $limit s)"
        told=1
    fi
    sleep 5
done
