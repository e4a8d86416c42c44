#!/usr/bin/env bash
# Compares two screenshot folders pixel for pixel (ImageMagick's compare):
# a look that moves from code into style sheets must leave every picture as
# it was. Prints one line per picture that differs or exists on one side only,
# then a summary; exits 1 when anything differs.
#
#   compare-screenshots.sh BEFORE_DIR AFTER_DIR
set -u
if [ $# -ne 2 ] || [ ! -d "$1" ] || [ ! -d "$2" ]; then
  echo "usage: $0 BEFORE_DIR AFTER_DIR" >&2
  exit 2
fi
before=$1
after=$2
same=0
differ=0
while IFS= read -r -d '' file; do
  rel=${file#"$before"/}
  other="$after/$rel"
  if [ ! -f "$other" ]; then
    echo "only before: $rel"
    differ=$((differ + 1))
    continue
  fi
  # AE: the number of pixels that differ; a size change makes compare fail.
  pixels=$(compare -metric AE "$file" "$other" null: 2>&1 >/dev/null)
  if [ "$pixels" = "0" ]; then
    same=$((same + 1))
  else
    echo "differs: $rel ($pixels pixels)"
    differ=$((differ + 1))
  fi
done < <(find "$before" -name '*.png' -print0 | sort -z)
while IFS= read -r -d '' file; do
  rel=${file#"$after"/}
  if [ ! -f "$before/$rel" ]; then
    echo "only after: $rel"
    differ=$((differ + 1))
  fi
done < <(find "$after" -name '*.png' -print0 | sort -z)
echo "$same same, $differ different"
[ "$differ" -eq 0 ]
