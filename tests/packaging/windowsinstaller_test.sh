#!/usr/bin/env bash
# The Windows installer as msitools reads it: the two features, the files each installs, the
# service it registers and removes, the desk's Start-menu entry, and the step that completes the
# service's registration.
#   windowsinstaller_test.sh MSI
# Exit code 77: no installer was built here (scripts/windows/build makes it) or msitools is
# missing (CTest shows it as skipped, with the reason).
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }

msi=${1:?usage: $0 MSI}
command -v msiinfo >/dev/null && command -v msiextract >/dev/null ||
    skip "msitools is not installed (scripts/windows/toolchain installs it)"
[ -f "$msi" ] || skip "no Windows installer at $msi: scripts/windows/build makes it"

# table NAME: the table's rows, without its three header lines.
table() { msiinfo export "$msi" "$1" | tr -d '\r' | tail -n +4; }
# has_row TABLE PATTERN WHAT: a row of the table matches the extended regular expression.
has_row() { table "$1" | grep -qE "$2" || fail "$3 (table $1: $(table "$1" | tr '\t\n' ' |'))"; }
tab=$'\t'

work=$(mktemp -d) && trap 'rm -rf "$work"' EXIT
msiextract -C "$work" "$msi" >"$work/files" || fail "msiextract cannot read $msi"
for file in tresvia-service.exe tresvia-template.exe tresvia-desk.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll \
            Qt6PrintSupport.dll platforms/qwindows.dll doc/CONTROL.INI doc/windows.md; do
    grep -qxF "Tresvia/$file" "$work/files" || fail "the installer lacks Program Files\\Tresvia\\$file"
    [ -s "$work/Tresvia/$file" ] || fail "Tresvia/$file is empty"
done
grep -qE '^Tresvia/libcurl[^/]*\.dll$' "$work/files" || fail "the installer lacks libcurl's DLL"
! grep -qiE 'standin|gtest|_tests\.exe' "$work/files" || fail "the installer holds test programs: $(cat "$work/files")"

has_row Directory "^INSTALLDIR${tab}ProgramFiles64Folder${tab}Tresvia$" "the programs go to Program Files\\Tresvia"
msiinfo suminfo "$msi" | grep -qx 'Template: x64;1033' || fail "the installer is not for 64-bit Windows"

# Two features, like the two Debian packages; what they share is the runtime.
has_row Feature "^Service${tab}" "no feature Service"
has_row Feature "^Desk${tab}" "no feature Desk"
has_row FeatureComponents "^Service${tab}ServiceProgram$" "the service feature lacks the service"
has_row FeatureComponents "^Service${tab}TemplateTool$" "the service feature lacks the template tool"
has_row FeatureComponents "^Desk${tab}DeskProgram$" "the desk feature lacks the desk program"
has_row FeatureComponents "^Desk${tab}DeskMenuEntry$" "the desk feature lacks its Start-menu entry"
! table FeatureComponents | grep -qE "^Desk${tab}(ServiceProgram|TemplateTool)$" || fail "the desk feature installs the service"
! table FeatureComponents | grep -qE "^Service${tab}(DeskProgram|DeskMenuEntry)$" || fail "the service feature installs the desk"

# Own process (16), automatic start (2), normal error control (1), its own virtual account.
has_row ServiceInstall "${tab}ServiceTresvia${tab}Service Tresvia${tab}16${tab}2${tab}1${tab}${tab}${tab}NT SERVICE\\\\ServiceTresvia${tab}${tab}${tab}ServiceProgram${tab}" \
    "the service is not registered as ServiceTresvia, own process, automatic, in its virtual account"
# Stopped on install and uninstall (0x02 | 0x20), removed on uninstall (0x80), waiting for it.
has_row ServiceControl "${tab}ServiceTresvia${tab}162${tab}${tab}1${tab}ServiceProgram$" \
    "the service is not stopped and removed with the package"
has_row Shortcut "^DeskShortcut${tab}ProgramMenuFolder${tab}[^${tab}]*${tab}DeskMenuEntry${tab}\\[INSTALLDIR\\]tresvia-desk\\.exe${tab}" \
    "no Start-menu entry for the desk program"

# The program completes its registration between InstallServices and StartServices, with the
# system's rights (deferred, no impersonation: type 3090), only where the service is installed.
has_row CustomAction "^CompleteServiceRegistration${tab}3090${tab}ServiceExe${tab}--install SILENT" \
    "the service's registration is not completed by the program"
sequence=$(table InstallExecuteSequence)
step() { awk -F'\t' -v a="$1" '$1 == a { print $3 }' <<<"$sequence"; }
complete=$(step CompleteServiceRegistration)
[ -n "$complete" ] && [ "$complete" -gt "$(step InstallServices)" ] && [ "$complete" -lt "$(step InstallFinalize)" ] ||
    fail "the registration is completed at step ${complete:-none}, outside InstallServices..InstallFinalize"
awk -F'\t' '$1 == "CompleteServiceRegistration" { print $2 }' <<<"$sequence" | grep -qx '&Service = 3' ||
    fail "the registration is completed also where the service is not installed"
echo "the installer's features, files, service and menu entry are as they should be"
