# Debian package helpers of scripts/setup and scripts/setup-arm64 (sourced by both).

# Runs the command as root: directly when root, else through sudo.
as_root() {
  if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

# Whether the package is installed for the architecture, or as an architecture-free one. With
# a second architecture added dpkg lists a package once per architecture it is installed for.
installed_for() {
  dpkg-query -W -f='${Status} ${Architecture}\n' "$1" 2>/dev/null |
    grep -qE "^install ok installed ($2|all)\$"
}

# Installs the packages from freshly read lists (a stale list may name versions long gone),
# saying so under the caller's name.
install_packages() {
  local who=$1
  shift
  echo "$who: installing $*"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@"
}
