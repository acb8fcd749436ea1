# Sourced by the scripts beside it. All set-up reports on standard error, so that standard output
# belongs to whatever the script goes on to run.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Installs those of the given Debian packages that are missing.
need_packages() {
  local package missing=() as_root=()
  for package in "$@"; do
    [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) == installed ]] ||
      missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  ((EUID == 0)) || as_root=(sudo)
  echo "Installing ${missing[*]}"
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -qq --no-install-recommends "${missing[@]}"
} >&2 </dev/null

# Builds a preset into build/PRESET. Further arguments are packages that only it needs.
build() {
  need_packages g++ cmake ninja-build rapidjson-dev "${@:2}"
  cmake -S "$root" --preset "$1" --log-level=WARNING >/dev/null
  cmake --build "$root/build/$1" | sed -u '/Re-checking globbed\|^ninja: no work to do/d'
} >&2 </dev/null
