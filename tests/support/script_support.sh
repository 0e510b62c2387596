# What the shell-script tests share, sourced by each: the source folder, a
# scratch folder that goes when the test ends, and failures that are
# counted, so that one test reports every fault it finds.
set -euo pipefail
source_folder=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../..")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
