#!/usr/bin/env bash
# What the desktop learns from the package: a .mvo file is a Motivo piece (by its
# name), so is an .xml file whose root is PERIOD as the program writes and reads it
# (by its start, as GIO reads it for GNOME's desktop, xdg-mime there and gio open)
# while other XML stays application/xml; Motivo's menu entry opens a piece, and the
# manual page renders.
# Usage: tests/package/desktop.sh motivo.deb
set -uo pipefail
deb="$1"
status=0
fail() { echo "FAILED: $*"; status=1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
share=$work/root/usr/share
export XDG_DATA_DIRS=$share XDG_DATA_HOME=$work/home-data XDG_CONFIG_HOME=$work/home-config HOME=$work
# The type as GNOME reads it (gio, over the shared type database): with no desktop
# named, xdg-mime asks mimetype or else file(1), which knows nothing of that database.
export XDG_CURRENT_DESKTOP=GNOME
# What dpkg's triggers do on install: the type database, with the system's types
# beside ours, and the entries' cache.
cp /usr/share/mime/packages/freedesktop.org.xml "$share/mime/packages/"
update-mime-database "$share/mime" >/dev/null || fail "the type database was not built"
update-desktop-database "$share/applications" || fail "the menu entries' cache was not built"
# A piece the program wrote: a demonstration's, as the package ships it.
written=$share/motivo/dynamichelp/helpSelectNotes.mvo
type=$(xdg-mime query filetype "$written")
[[ $type == application/x-motivo ]] || fail "a .mvo piece is of type '$type'"
cp "$written" "$work/named otherwise.xml"
{ printf '<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE PERIOD>\n<!-- a note -->\n'; cat "$written"; } >"$work/declared.xml"
printf '<PERIOD version="2">\n</PERIOD>\n' >"$work/attributed.xml"
printf '<PERIOD\n>\n</PERIOD>\n' >"$work/broken line.xml"
printf '<?xml version="1.0"?>\n<score-partwise version="4.0">\n</score-partwise>\n' >"$work/other root.xml"
printf '<?xml version="1.0"?>\n<PERIODIC/>\n' >"$work/periodic.xml"
declare -A types=(
    ["named otherwise.xml"]=application/x-motivo
    ["declared.xml"]=application/x-motivo
    ["attributed.xml"]=application/x-motivo
    ["broken line.xml"]=application/x-motivo
    ["other root.xml"]=application/xml
    ["periodic.xml"]=application/xml
)
for name in "${!types[@]}"; do
    type=$(gio info -a standard::content-type "$work/$name" | sed -n 's/^ *standard::content-type: //p')
    [[ $type == "${types[$name]}" ]] || fail "gio: $name is of type '$type', not ${types[$name]}"
    type=$(XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$work/$name")
    [[ $type == "${types[$name]}" ]] || fail "xdg-mime on GNOME: $name is of type '$type', not ${types[$name]}"
done
default=$(xdg-mime query default application/x-motivo)
[[ $default == org.motivo.Motivo.desktop ]] || fail "a piece opens with '$default'"
grep -qx 'Exec=motivo %f' "$share/applications/org.motivo.Motivo.desktop" || fail "the menu entry takes no file"
for size in 48 256; do
    [[ -s $share/icons/hicolor/${size}x${size}/mimetypes/application-x-motivo.png ]] || fail "no ${size} px icon for a piece"
done
page=$(MANWIDTH=80 man -l "$share/man/man1/motivo.1.gz" 2>&1) || fail "the manual page does not render"
for part in NAME SYNOPSIS FILES ENVIRONMENT "motivo [FILE]" "~/Motivo/"; do
    grep -qF -- "$part" <<<"$page" || fail "the manual page lacks $part"
done
[[ $status == 0 ]] && echo "A .mvo file opens with Motivo's entry; the manual page renders."
exit $status
