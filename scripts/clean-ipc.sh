#!/usr/bin/env bash
# Removes what ended runs of the program left in the kernel and in /tmp: the
# one-byte single-instance segments (System V shared memory, keyed) of this
# user whose creator has ended and that nobody has attached, and the key files
# (/tmp/qipc_sharedmemory_*) of this user that no segment stands for any more.
#
# A program ended by force (the road tests' SIGKILL, a crash) keeps both until
# the next start of that same user folder recovers them; the tests use a fresh
# folder each time, so on a machine that runs the suite again and again they
# pile up (about a hundred a run), towards the kernel's limit on segments, and
# a new program whose key file shares the low 16 bits of its inode with a
# leftover's (ftok) takes the recovery path and warns in its log.
#
#   clean-ipc.sh [--dry-run]    (--dry-run: only say what would go)
#
# What was left less than ten minutes ago stays: a test running meanwhile may
# be about to start the program again on a segment it left on purpose.
set -u
# Without the kernel's table nothing can be told apart: leave everything.
[ -r /proc/sysvipc/shm ] || exit 0
dry=0
[ "${1:-}" = "--dry-run" ] && dry=1
uid=$(id -u)
segments=0
now=$(date +%s)
# Ten minutes: a test of another run on this machine may have ended its
# program by force a moment ago to start it again on what it left.
settled=600
# The kernel's table is read whole before anything goes: read while segments
# are removed, it skips rows.
table=$(cat /proc/sysvipc/shm) || exit 0
# key shmid perms size cpid lpid nattch uid gid cuid cgid atime dtime ...
while read -r key id _perms size cpid _lpid nattch owner _gid _cuid _cgid _atime dtime _rest; do
  [ "$key" = key ] && continue
  # Kept: another size, attached, someone else's, left a moment ago, or its
  # creator still there (alive, or not ours to ask).
  if [ "$key" = 0 ] || [ "$size" != 1 ] || [ "$nattch" != 0 ] || [ "$owner" != "$uid" ] \
      || [ $((now - dtime)) -lt $settled ] || kill -0 "$cpid" 2>/dev/null || [ -d "/proc/$cpid" ]; then
    continue
  fi
  if [ $dry = 1 ] || ipcrm -m "$id" 2>/dev/null; then
    segments=$((segments + 1))
  fi
done <<< "$table"

# A key file goes only when no segment at all stands at its key: a file
# removed while its segment stays frees its inode, and a new key file on that
# inode would find that segment at its key and take it for a running instance.
keys=" "
if [ $dry = 1 ]; then
  kept=$table
else
  kept=$(cat /proc/sysvipc/shm) || exit 0
fi
while read -r key _rest; do
  keys+="$key "
done <<< "$kept"

files=0
for f in /tmp/qipc_sharedmemory_*; do
  [ -f "$f" ] && [ -O "$f" ] || continue
  read -r dev ino mtime < <(stat -c '%d %i %Y' "$f") || continue
  [ $((now - mtime)) -lt $settled ] && continue
  # ftok(file, 'Q'), as Qt computes the segment's key.
  key=$(( (0x51 << 24) | ((dev & 0xff) << 16) | (ino & 0xffff) ))
  case "$keys" in *" $key "*) continue ;; esac
  if [ $dry = 1 ] || rm -f "$f"; then
    files=$((files + 1))
  fi
done
echo "Left by ended programs: $segments single-instance segments and $files key files$([ $dry = 1 ] && echo ' (dry run: nothing removed)' || echo ' removed')"
