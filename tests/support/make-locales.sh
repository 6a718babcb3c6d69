#!/bin/sh
# Makes pt_PT.UTF-8 and pt_BR.UTF-8 in FOLDER, for tests run with LOCPATH=FOLDER under a Portuguese
# system locale; the machine's own locales are left alone. A locale that cannot be made (no locale
# sources: package `locales`) is said here, and the tests that want it skip saying so.
#
#   make-locales.sh FOLDER
folder=${1:?usage: make-locales.sh FOLDER}
mkdir -p "$folder" || exit 1
for locale in pt_PT pt_BR; do
  [ -d "$folder/$locale.UTF-8" ] && continue
  # Made aside and moved in whole: a run cut short leaves no half locale. localedef may warn (and
  # exit 1) about its sources' trifles yet make the locale: its files are the proof.
  rm -rf "$folder/$locale.making.$$"
  localedef -i "$locale" -f UTF-8 "$folder/$locale.making.$$" >/dev/null 2>&1
  if [ -e "$folder/$locale.making.$$/LC_CTYPE" ] && [ -e "$folder/$locale.making.$$/LC_MESSAGES" ]; then
    mv "$folder/$locale.making.$$" "$folder/$locale.UTF-8" 2>/dev/null || rm -rf "$folder/$locale.making.$$"
  else
    rm -rf "$folder/$locale.making.$$"
    echo "the locale $locale.UTF-8 could not be made in $folder (are the locale sources there? package locales)" >&2
  fi
done
exit 0
