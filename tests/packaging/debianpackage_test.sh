#!/usr/bin/env bash
# The Debian packages as a shop meets them: tresvia (the service) and tresvia-desk (the desktop).
#   make FOLDER CPACK BUILD      makes both packages from the build folder into FOLDER
#   contents FOLDER PROGRAM      checks the service package's files, control data, unit and lintian's verdict
#   desk-contents FOLDER         checks the desktop package's files, control data, entry and lintian's verdict
#   install FOLDER               installs, upgrades and removes them in a throw-away root
# Exit code 77: this machine cannot run the step (CTest shows it as skipped, with the reason).
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }
expect_equal() { [ "$1" = "$2" ] || fail "$3: \"$1\" instead of \"$2\""; }

# package FOLDER [NAME]: the file of package NAME (default tresvia).
package() {
    local found=("$1/${2:-tresvia}"_*.deb)
    [ -f "${found[0]}" ] || fail "no package ${2:-tresvia} in $1"
    echo "${found[0]}"
}

# Lintian's verdict: neither an error nor a warning.
check_with_lintian() {
    if command -v lintian >/dev/null; then
        lintian --fail-on error,warning "$1" || fail "lintian reports errors or warnings"
    else
        echo "lintian is not installed: its check was left out"
    fi
}

make_package() {
    local folder=$1 cpack=$2 build=$3
    rm -rf "$folder" && mkdir -p "$folder"
    "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$folder" >"$folder/cpack.log" 2>&1 ||
        { cat "$folder/cpack.log"; fail "cpack"; }
    rm -rf "$folder/_CPack_Packages"
    package "$folder"
    package "$folder" tresvia-desk
}

check_contents() {
    local deb program=$2
    deb=$(package "$1")
    work=$(mktemp -d) && trap 'rm -rf "$work"' EXIT
    local files
    files=$(dpkg-deb -c "$deb" | awk '{print $2, $6}')
    for entry in "root/root ./usr/bin/tresvia-service" "root/root ./usr/bin/tresvia-template" \
                 "root/root ./usr/lib/systemd/system/ServiceTresvia.service" "root/root ./etc/tresvia/CONTROL.INI" \
                 "root/root ./usr/share/doc/tresvia/README.md" "root/root ./usr/share/doc/tresvia/templates.md" \
                 "root/root ./usr/share/doc/tresvia/samples/PedidoAppMovil.json" \
                 "root/root ./usr/share/doc/tresvia/copyright" "root/root ./usr/share/doc/tresvia/changelog.gz" \
                 "root/root ./usr/share/man/man8/tresvia-service.8.gz" \
                 "root/root ./usr/share/man/man1/tresvia-template.1.gz"; do
        grep -qxF "$entry" <<<"$files" || fail "the package lacks $entry"
    done
    ! grep -q -e standin -e /usr/local -e '\./srv' -e tresvia-desk <<<"$files" ||
        fail "the package holds what it must not: $files"

    expect_equal "$(dpkg-deb -f "$deb" Package)" tresvia "Package"
    local depends
    depends=$(dpkg-deb -f "$deb" Depends)
    # Found by dpkg-shlibdeps from what the programs link, plus what they load at run time.
    for needed in libqt6core6 libqt6gui6 libodbc2 libcurl4 libsystemd0 adduser tdsodbc ca-certificates; do
        grep -q "\b$needed\b" <<<"$depends" || fail "Depends lacks $needed: $depends"
    done
    # A server that only works the queue gets no widget or printing stack.
    for unwanted in libqt6widgets6 libqt6printsupport6; do
        ! grep -q "\b$unwanted\b" <<<"$depends" || fail "Depends holds $unwanted: $depends"
    done

    dpkg-deb -e "$deb" "$work/control"
    expect_equal "$(cat "$work/control/conffiles")" /etc/tresvia/CONTROL.INI "conffiles"
    for script in postinst prerm postrm; do
        [ -x "$work/control/$script" ] || fail "$script is missing or not executable"
        sh -n "$work/control/$script" || fail "$script is not valid sh"
    done

    # The very unit "--install" writes, for the packaged program.
    mkdir "$work/units"
    "$program" --install SILENT --unit-dir "$work/units" --program /usr/bin/tresvia-service
    dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/lib/systemd/system/ServiceTresvia.service >"$work/packaged.service"
    cmp "$work/packaged.service" "$work/units/ServiceTresvia.service" || fail "the packaged unit differs from --install's"

    check_with_lintian "$deb"
}

check_desk_contents() {
    local deb
    deb=$(package "$1" tresvia-desk)
    work=$(mktemp -d) && trap 'rm -rf "$work"' EXIT
    local files
    files=$(dpkg-deb -c "$deb" | awk '{print $2, $6}')
    for entry in "root/root ./usr/bin/tresvia-desk" "root/root ./usr/share/man/man1/tresvia-desk.1.gz" \
                 "root/root ./usr/share/applications/example.tresvia.desk.desktop" \
                 "root/root ./usr/share/metainfo/example.tresvia.desk.metainfo.xml" \
                 "root/root ./usr/share/icons/hicolor/scalable/apps/tresvia-desk.svg" \
                 "root/root ./usr/share/icons/hicolor/48x48/apps/tresvia-desk.png" \
                 "root/root ./usr/share/icons/hicolor/256x256/apps/tresvia-desk.png" \
                 "root/root ./usr/share/doc/tresvia-desk/copyright" "root/root ./usr/share/doc/tresvia-desk/changelog.gz"; do
        grep -qxF "$entry" <<<"$files" || fail "the desktop package lacks $entry"
    done
    # Nothing of the service: no account, unit, settings or service program.
    ! grep -q -e systemd -e '\./etc' -e tresvia-service -e tresvia-template -e standin <<<"$files" ||
        fail "the desktop package holds what it must not: $files"
    expect_equal "$(dpkg-deb -f "$deb" Package)" tresvia-desk "Package"
    local depends
    depends=$(dpkg-deb -f "$deb" Depends)
    for needed in libqt6widgets6 libodbc2 tdsodbc qt6-translations-l10n; do
        grep -q "\b$needed\b" <<<"$depends" || fail "Depends lacks $needed: $depends"
    done
    ! grep -q -e '\badduser\b' -e '\btresvia\b' <<<"$depends" || fail "Depends holds the service's: $depends"
    dpkg-deb -e "$deb" "$work/control"
    for script in preinst postinst prerm postrm conffiles; do
        [ ! -e "$work/control/$script" ] || fail "the desktop package has a $script"
    done
    dpkg-deb -x "$deb" "$work/root"
    if command -v desktop-file-validate >/dev/null && command -v appstreamcli >/dev/null; then
        desktop-file-validate "$work/root/usr/share/applications/example.tresvia.desk.desktop" ||
            fail "desktop-file-validate"
        appstreamcli validate --no-net "$work/root/usr/share/metainfo/example.tresvia.desk.metainfo.xml" ||
            fail "appstreamcli validate"
    else
        echo "desktop-file-validate or appstreamcli is not installed: their checks were left out"
    fi
    check_with_lintian "$deb"
}

# A copy-on-write view of this machine's root (an overlay in a private mount namespace), so that
# dpkg, adduser and the maintainer scripts run for real and nothing reaches the machine itself.
# systemd is not running there: a stand-in systemctl records what the scripts ask of it.
install_in_throwaway_root() {
    local deb desk
    deb=$(package "$1")
    desk=$(package "$1" tresvia-desk)
    [ "$(id -u)" -eq 0 ] || skip "a throw-away root needs root (mount namespace, chroot)"
    command -v unshare >/dev/null && unshare --mount true 2>/dev/null || skip "mount namespaces are not available"
    local scratch status=0
    scratch=$(mktemp -d)
    mkdir "$scratch/layer" "$scratch/root"
    unshare --mount --propagation private "$0" install-in-namespace "$deb" "$desk" "$scratch" || status=$?
    # The mounts ended with the namespace; rmdir, never rm -r, in case one had not.
    rmdir "$scratch/layer" "$scratch/root" "$scratch"
    exit "$status"
}

install_in_namespace() {
    local deb=$1 desk=$2 layer=$3/layer root=$3/root
    mount -t tmpfs tmpfs "$layer"
    mkdir "$layer/upper" "$layer/work"
    mount -t overlay overlay -o "lowerdir=/,upperdir=$layer/upper,workdir=$layer/work" "$root" ||
        skip "overlay mounts are not available"
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs tmpfs "$root/run"
    mount -t tmpfs tmpfs "$root/tmp"
    mkdir -p "$root/run/systemd/system"
    cat >"$root/usr/local/sbin/systemctl" <<'STANDIN'
#!/bin/sh
echo "$*" >>/tmp/systemctl.log
case "$*" in
    # Enabling works on the files alone, without a running systemd.
    --root=*) exec /usr/bin/systemctl "$@" ;;
    --version*) echo "systemd 252 (252)" ;;
    *is-enabled*) echo enabled ;;
esac
exit 0
STANDIN
    chmod 755 "$root/usr/local/sbin/systemctl"
    # A container's policy-rc.d forbids every start; the scripts' requests must reach the stand-in.
    rm -f "$root/usr/sbin/policy-rc.d"
    cp "$deb" "$root/tmp/tresvia.deb"
    cp "$desk" "$root/tmp/tresvia-desk.deb"

    in_root() { chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"; }
    owner_and_mode() { in_root stat -c '%U:%G %a' "$1"; }
    local base=/srv/DozizoruZazurUDE settings=/etc/tresvia/CONTROL.INI
    local unit=/usr/lib/systemd/system/ServiceTresvia.service
    local wants=/etc/systemd/system/multi-user.target.wants/ServiceTresvia.service
    in_root getent passwd tresvia >/dev/null && skip "this machine already has a tresvia account"

    echo "== the desktop package alone"
    in_root dpkg -i /tmp/tresvia-desk.deb
    ! in_root getent passwd tresvia >/dev/null || fail "the desktop package made the service's account"
    [ ! -e "$root$unit" ] || fail "the desktop package brought the unit"
    [ ! -s "$root/tmp/systemctl.log" ] || fail "the desktop package asked systemd: $(cat "$root/tmp/systemctl.log")"
    expect_equal "$(in_root man -w tresvia-desk)" /usr/share/man/man1/tresvia-desk.1.gz "man tresvia-desk"
    in_root dpkg -r tresvia-desk
    [ ! -e "$root/usr/bin/tresvia-desk" ] || fail "the desktop program is still there"

    echo "== install"
    in_root dpkg -i /tmp/tresvia.deb
    expect_equal "$(in_root getent passwd tresvia | cut -d: -f6,7)" "$base:/usr/sbin/nologin" "account"
    in_root getent group tresvia >/dev/null || fail "no tresvia group"
    expect_equal "$(owner_and_mode "$base")" "tresvia:tresvia 750" "base folder"
    expect_equal "$(owner_and_mode "$settings")" "tresvia:tresvia 600" "settings"
    expect_equal "$(in_root readlink "$base/CONTROL.INI")" "$settings" "settings in the base folder"
    [ -L "$root$wants" ] || fail "the unit is not enabled: $(ls -l "$root/etc/systemd/system/"*)"
    expect_equal "$(in_root man -w tresvia-service)" /usr/share/man/man8/tresvia-service.8.gz "man tresvia-service"
    # Not configured yet: the unit is known to systemd but not started.
    grep -qx -- "--system daemon-reload" "$root/tmp/systemctl.log" || fail "no daemon-reload"
    ! grep -qE '(^| )start ' "$root/tmp/systemctl.log" || fail "started without a server to talk to"

    echo "== upgrade over an edited CONTROL.INI"
    printf '[Configuraci\363n]\r\nSERVER=sqlserver.tienda,1433\r\n' >"$root$settings"
    echo "Empezo" >"$root$base/HISTORIAL.TXT"
    : >"$root/tmp/systemctl.log"
    in_root dpkg-deb -R /tmp/tresvia.deb /tmp/next
    sed -i 's/^Version: .*/&.1/' "$root/tmp/next/DEBIAN/control"
    in_root dpkg-deb -b /tmp/next /tmp/tresvia-next.deb >/dev/null
    in_root dpkg -i /tmp/tresvia-next.deb
    grep -q "SERVER=sqlserver.tienda,1433" "$root$settings" || fail "the upgrade replaced the edited CONTROL.INI"
    expect_equal "$(owner_and_mode "$settings")" "tresvia:tresvia 600" "settings after the upgrade"
    ! ls "$root/etc/tresvia/"*.dpkg-* 2>/dev/null || fail "dpkg left a copy of CONTROL.INI beside it"
    expect_equal "$(cat "$root$base/HISTORIAL.TXT")" "Empezo" "log after the upgrade"
    # Stopped before the new program is unpacked, started after it is configured.
    expect_equal "$(grep -E '(^| )(stop|start|restart) ' "$root/tmp/systemctl.log" | awk '{print $(NF-1), $NF}' | tr '\n' ' ')" \
        "stop ServiceTresvia.service start ServiceTresvia.service " "service during the upgrade"

    echo "== remove"
    : >"$root/tmp/systemctl.log"
    in_root dpkg -r tresvia
    [ ! -e "$root$unit" ] || fail "the unit is still there"
    [ ! -e "$root/usr/bin/tresvia-service" ] || fail "the program is still there"
    grep -q "stop ServiceTresvia.service" "$root/tmp/systemctl.log" || fail "not stopped before removal"
    expect_equal "$(cat "$root$base/HISTORIAL.TXT")" "Empezo" "log after removal"
    grep -q "SERVER=sqlserver.tienda,1433" "$root$settings" || fail "removal lost the settings"

    echo "== purge"
    in_root dpkg --purge tresvia
    [ ! -e "$root$settings" ] || fail "purge kept the settings"
    [ ! -L "$root$base/CONTROL.INI" ] || fail "purge kept the link to the settings"
    [ ! -L "$root$wants" ] || fail "purge kept the unit enabled"
    expect_equal "$(cat "$root$base/HISTORIAL.TXT")" "Empezo" "log after purge"
    echo "installed, upgraded, removed and purged"
}

case "${1:-}" in
    make) make_package "$2" "$3" "$4" ;;
    contents) check_contents "$2" "$3" ;;
    desk-contents) check_desk_contents "$2" ;;
    install) install_in_throwaway_root "$2" ;;
    install-in-namespace) install_in_namespace "$2" "$3" "$4" ;;
    *) fail "usage: $0 make|contents|desk-contents|install ..." ;;
esac
