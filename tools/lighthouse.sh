#!/usr/bin/env bash
# Audits the web version's page with lighthouse (12.2.3 from npm, in
# web/lighthouse/, driving Debian's chromium) on the mobile preset, against
# the project's own server (web/server.mjs, as tools/web.sh serves it), and
# writes the four scores (0-100) to build-web/lighthouse/scores.json, the
# whole report beside it (report.json, report.html).
#
#   tools/lighthouse.sh                 audit once and print the scores
#   tools/lighthouse.sh --check         exit 1 when a score is below its floor
#   tools/lighthouse.sh --runs 3        the median of three audits per score
#
# Floors (--check): accessibility, best practices and SEO 100; performance
# 80, which a slow, busy two-core machine still clears (the score itself is
# noisy; it is printed, and kept in scores.json). Change them with
# SLIME_LIGHTHOUSE_FLOORS="performance=80 accessibility=100 best-practices=100 seo=100".
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
check=0
runs=1
while [ "$#" -gt 0 ]; do
  case "$1" in
    --check) check=1 ;;
    --runs) runs="${2:?--runs needs a number}"; shift ;;
    *) echo "lighthouse.sh: unknown option $1 (use --check, --runs N)" >&2; exit 2 ;;
  esac
  shift
done
case "$runs" in '' | *[!0-9]* | 0) echo "lighthouse.sh: --runs needs a positive number, not '$runs'" >&2; exit 2 ;; esac

"$root/tools/web_build.sh"
"$root/tools/web_npm.sh"
cd "$root/web/lighthouse"
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund
fi
out="$root/build-web/lighthouse"
mkdir -p "$out"
flags=()
if [ "$check" = 1 ]; then flags+=(--check); fi
node audit.mjs --site "$root/build-web/site" --out "$out" --runs "$runs" "${flags[@]}" \
  --floors "${SLIME_LIGHTHOUSE_FLOORS:-performance=80 accessibility=100 best-practices=100 seo=100}"
