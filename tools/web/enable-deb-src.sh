#!/usr/bin/env bash
# Lets `apt-get source` fetch Debian's source packages: adds deb-src beside each deb entry of the
# machine's own package sources (deb822 files and one-line lists alike), then refreshes the lists.
set -euo pipefail
changed=0
for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    if grep -q '^Types: deb$' "$file"; then
        sed -i 's/^Types: deb$/Types: deb deb-src/' "$file"
        changed=1
    fi
done
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    if grep -q '^deb ' "$file" && ! grep -q '^deb-src ' "$file"; then
        sed -i 's/^deb \(.*\)$/deb \1\ndeb-src \1/' "$file"
        changed=1
    fi
done
if [ "$changed" = 1 ] || ! ls /var/lib/apt/lists/*Sources* >/dev/null 2>&1; then
    "$(dirname "$0")/../apt-get-waiting.sh" update
fi
