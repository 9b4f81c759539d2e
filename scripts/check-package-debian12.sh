#!/usr/bin/env bash
# Tries the Debian package on a clean Debian 12 made with debootstrap:
#   sudo bash scripts/check-package-debian12.sh zarlo_0.1_amd64.deb [ROOT]
# ROOT (default /tmp/zarlo-deb12/root) is made with `debootstrap --variant=
# minbase bookworm` when it holds no system yet. Inside it, as root: the
# test tools (xvfb, xauth, xdotool) are installed, the file list of the
# system is taken, `apt-get install ./zarlo_*.deb` installs the package,
# `zarlo` is started as an ordinary user under Xvfb (its settings must land
# in ~/.config/zarlo) and closed, then the package is purged with the
# dependencies it brought, and the file list is compared with the first one.
# Needs root (debootstrap, chroot, mounts) and network access to a Debian
# mirror. The mounts live in a private mount namespace and end with it.
set -euo pipefail
deb=$(readlink -f "$1")
root=${2:-/tmp/zarlo-deb12/root}
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}

if [ ! -f "$root/etc/debian_version" ]; then
  command -v debootstrap >/dev/null || apt-get install -y -q debootstrap
  debootstrap --variant=minbase bookworm "$root" "$mirror"
fi
cp "$deb" "$root/tmp/"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

cat > "$root/tmp/check.sh" <<'INNER'
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8
deb=/tmp/$1
snapshot() {
  find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /tmp -o -path /run \
    -o -path /var/cache -o -path /var/lib/apt/lists -o -path /var/log -o -path /var/lib/dpkg \) -prune \
    -o -print | sort
}
apt-get update -q >/dev/null
apt-get install -y -q --no-install-recommends xvfb xauth xdotool >/dev/null
id ana >/dev/null 2>&1 || useradd -m ana
snapshot > /tmp/before.txt

echo "== apt-get install ./$(basename "$deb")"
apt-get install -y -q --no-install-recommends "$deb" | grep -E '^(Setting up|The following NEW)' | head -5
echo "installed: $(dpkg-query -W zarlo)"
echo "zarlo on PATH: $(command -v zarlo) -> $(readlink -f "$(command -v zarlo)")"
ls /usr/lib/x86_64-linux-gnu/mpg123/ | tr '\n' ' '; echo "(libout123's output modules)"
for f in /usr/lib/zarlo/zarlo /usr/lib/zarlo/elamp.esp /usr/lib/x86_64-linux-gnu/mpg123/output_pulse.so; do
  missing=$(ldd "$f" | grep 'not found' || true)
  [ -z "$missing" ] || { echo "FAIL: $f lacks $missing"; exit 1; }
done
echo "every library of the program, its module and the sound output module is there"

echo "== starting zarlo as user ana under Xvfb"
su ana -s /bin/bash -c '
  set -euo pipefail
  cd ~
  export XDG_RUNTIME_DIR=$(mktemp -d)
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c "
    zarlo >/tmp/zarlo-out.log 2>&1 &
    pid=\$!
    for _ in \$(seq 1 150); do
      wid=\$(xdotool search --all --onlyvisible --pid \$pid --name \"^Zarlo\\\$\" 2>/dev/null | head -1 || true)
      [ -n \"\$wid\" ] && break; sleep 0.1
    done
    [ -n \"\$wid\" ] || { echo FAIL: no window; cat /tmp/zarlo-out.log; exit 1; }
    echo \"window: \$(xdotool getwindowgeometry \$wid | tr \"\\n\" \" \")\"
    sleep 0.5
    xdotool mousemove \$((145 + 481)) \$((97 + 78)) click 1
    for _ in \$(seq 1 50); do kill -0 \$pid 2>/dev/null || break; sleep 0.1; done
    if kill -0 \$pid 2>/dev/null; then echo FAIL: still running; kill \$pid; exit 1; fi
    echo \"program output: \$(cat /tmp/zarlo-out.log)\"
  "
'
ls -l /home/ana/.config/zarlo/zarlo.ini
[ ! -e /usr/lib/zarlo/zarlo.ini ] || { echo "FAIL: settings beside the installed program"; exit 1; }

echo "== apt-get purge zarlo, autoremove"
apt-get purge -y -q zarlo >/dev/null
apt-get autoremove -y -q --purge >/dev/null
dpkg-query -W zarlo 2>/dev/null && { echo "FAIL: still installed"; exit 1; }
snapshot > /tmp/after.txt
echo "files added or removed by install + purge (besides the user's own settings):"
diff /tmp/before.txt /tmp/after.txt | grep -v -e '^[0-9]' -e '/home/ana/\.config' || echo "  none"
left=$(diff /tmp/before.txt /tmp/after.txt | grep -v -e '^[0-9]' -e '/home/ana/\.config' || true)
[ -z "$left" ] || exit 1
echo "left in the user's home: $(diff /tmp/before.txt /tmp/after.txt | grep '/home/ana/\.config' | tr '\n' ' ')"
echo "PASS"
INNER

unshare --mount --fork bash -c '
  set -e
  root=$1; shift
  mount --make-rprivate /
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"
  mount -t tmpfs tmpfs "$root/run"
  exec chroot "$root" /bin/bash /tmp/check.sh "$@"
' _ "$root" "$(basename "$deb")"
