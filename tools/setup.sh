#!/bin/bash
# Installs what is missing, builds, and lays out the program folder build/app.
# Safe to run again: installed packages and an up-to-date build are left alone.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QM_BUILD_DIR:-$root/build}

missing=()
# A line may name a command after the package: the package is then needed only
# when that command is missing (npm comes with some builds of nodejs).
while read -r package command; do
    [[ -z "$package" || "$package" == \#* ]] && continue
    [[ -n "${command:-}" ]] && command -v "$command" > /dev/null && continue
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done < "$root/tools/packages.txt"

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo=""
    [[ $(id -u) -eq 0 ]] || sudo=sudo
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -q
    $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${QM_CMAKE_ARGS:-}
elif [[ -n "${QM_CMAKE_ARGS:-}" ]]; then
    cmake "$build" ${QM_CMAKE_ARGS}
fi
cmake --build "$build" --parallel "$(nproc)"
"$root/tools/models/fetch_and_prepare.sh" "$build"
