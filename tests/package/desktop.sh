#!/usr/bin/env bash
# What the desktop learns from the package: a .mvo file is a Motivo piece (by its
# name and by its root element), Motivo's menu entry opens it, and the manual page
# renders.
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
# What dpkg's triggers do on install: the type database and the entries' cache.
update-mime-database "$share/mime" >/dev/null || fail "the type database was not built"
update-desktop-database "$share/applications" || fail "the menu entries' cache was not built"
cat >"$work/piece.mvo" <<'PIECE'
<?xml version="1.0" encoding="UTF-8"?>
<PERIOD>
</PERIOD>
PIECE
printf '<?xml version="1.0"?>\n<PERIOD>\n</PERIOD>\n' >"$work/named otherwise.xml"
for file in "$work/piece.mvo" "$work/named otherwise.xml"; do
    type=$(xdg-mime query filetype "$file")
    [[ $type == application/x-motivo* ]] || fail "$(basename "$file") is of type '$type'"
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
