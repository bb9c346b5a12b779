# Shared by scripts/test and scripts/demo: install what is missing, then configure and build.
# shellcheck shell=bash

KESTRIN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The Debian 12 packages the build, the tests and the demo need.
KESTRIN_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  libqt6svg6 qt6-qpa-plugins libgl-dev
  libgtest-dev googletest
  clang libclang-rt-14-dev clang-tidy
  xvfb xauth imagemagick x11-apps fonts-droid-fallback
  openssl curl ca-certificates python3 procps util-linux mount
  libcurl4-openssl-dev libproxy-dev
  at-spi2-core python3-pyatspi dbus xdotool orca speech-dispatcher openbox
  librsvg2-bin icnsutils libplist-utils dpkg-dev python3-yaml systemd
  libssl-dev libsodium-dev
  minisign nginx-light tinyproxy socat
  libqt6dbus6 dunst notification-daemon
  lld llvm x11-utils
  lintian devscripts desktop-file-utils appstream man-db file binutils gzip
)

kestrin_install_packages() {
  local missing=()
  for p in "${KESTRIN_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then
      echo "These Debian packages are missing and installing them needs root: ${missing[*]}" >&2
      return 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    # The tests start nginx themselves, from a folder of their own on free ports: the package's
    # system service is not wanted, so it is kept from starting (invoke-rc.d asks policy-rc.d).
    local quiet_services=0
    if [[ " ${missing[*]} " == *" nginx-light "* ]] && [ ! -e /usr/sbin/policy-rc.d ]; then
      printf '#!/bin/sh\nexit 101\n' >/usr/sbin/policy-rc.d && chmod 755 /usr/sbin/policy-rc.d && quiet_services=1
    fi
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
    if ((quiet_services)); then
      rm -f /usr/sbin/policy-rc.d
      systemctl disable nginx >/dev/null 2>&1 || true
    fi
  fi
}

# kestrin_build DIR [--target NAME]... [cmake options...]: everything, or only the named targets
# (and what they need).
# What the build's own tools write takes the last commit's date (Qt's resource compiler records
# each file's date unless SOURCE_DATE_EPOCH gives one), so that the plain build can be packaged
# and compared with another build of the same commit (scripts/package --compare).
# One compiler cache for every checkout and build folder of the project: ccache hands the compiler
# paths relative to the build folder, and what is compiled maps the folders out
# (cmake/Reproducible.cmake), so a fresh clone elsewhere (CI's) reuses what another one compiled.
# Every build of the project goes through the same settings, so that all of them compile the same
# paths and make the same bytes.
kestrin_compiler_cache() {
  export CCACHE_BASEDIR="$KESTRIN_ROOT" CCACHE_NOHASHDIR=1 CCACHE_IGNOREOPTIONS='-ffile-prefix-map=*'
}

kestrin_build() {
  local dir=$1
  shift
  kestrin_compiler_cache
  local configure=() targets=()
  while [ $# -gt 0 ]; do
    if [ "$1" = --target ]; then
      targets+=(--target "${2:?--target needs a name}")
      shift 2
    else
      configure+=("$1")
      shift
    fi
  done
  if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$KESTRIN_ROOT" log -1 --format=%ct 2>/dev/null || date +%s)
    export SOURCE_DATE_EPOCH
  fi
  cmake -S "$KESTRIN_ROOT" -B "$dir" -G Ninja -DKESTRIN_WERROR=ON "${configure[@]}" >/dev/null
  cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"
}
