#!/usr/bin/env bash
# Fails when a file under app/ includes a header of a folder that its folder's
# README ("What it may include") does not allow, when a folder has no rule
# here, when a known exception below no longer occurs, or when an include
# climbs out with "../" instead of naming the folder.
set -u
root=${1:?source root}

# One line per folder, or per part of a folder that the README gives more:
# the path prefix of the including files, then +prefix for headers they may
# include and -prefix for headers they may not. For a file, every line whose
# prefix it starts with counts, '*' lines for all files; the longest
# matching prefix of an include decides (+ on a tie), and +* allows
# everything.
rules='
*                            -account/screens/ -settings/screens/
account/                     +account/ +core/ +sync/ +i18n/ +data/storescope.h +data/promptpreferences.h +data/stagedrows.h
account/screens/             +account/screens/ +shell/
core/                        +core/
data/                        +data/ +core/ +sync/ +samples/
desktop/                     +desktop/ +core/ +settings/ +i18n/ +shell/
desktop/desktopservices.     +account/ +sync/ +data/categoriesprovider.h +data/promptsprovider.h
desktop/desktopbridge.       +account/ +sync/ +data/categoriesprovider.h +data/promptsprovider.h
desktop/desktoptermination.  +account/ +sync/ +data/categoriesprovider.h +data/promptsprovider.h
desktop/hotkeyrecorder.      +account/ +sync/ +data/categoriesprovider.h +data/promptsprovider.h
i18n/                        +i18n/ +core/
library/                     +library/ +core/ +data/ +samples/ +sync/ +i18n/ +settings/ +account/ +shell/
prompt/                      +prompt/ +core/ +data/ +templates/ +i18n/ +settings/ +shell/
root/                        +*
samples/                     +samples/ +i18n/ +core/
settings/                    +settings/ +core/ +data/ +i18n/ +sync/ +account/
settings/screens/            +settings/screens/ +shell/ +desktop/sessionsummoning.h
shell/                       +shell/ +core/ +data/ +settings/ +i18n/ +sync/ +account/
sync/                        +sync/ +core/
templates/                   +templates/ +core/
'

# Includes that broke their folder's rule when this check was written: the
# file, then the header. They wait for the layers to be mended; a new one
# fails, and so does one that no longer occurs (take it off the list).
known='
# The home cards read the template parser for their previews; the library
# README does not list templates/.
library/cardpreview.h        templates/templatefield.h
library/cardpreview.cpp      templates/templateparser.h
# A screen reaching other screens by their classes.
library/homescreenstate.cpp  account/screens/accountflows.h
library/homescreenstate.cpp  settings/screens/librarytransfer.h
settings/screens/settingslibrarydata.cpp account/screens/accountflows.h
# The account merge and the re-key read data/ beyond its scope interface
# and preference keys.
account/localstaging.h       data/mergecontexts.h
account/localstaging.h       data/sortplacement.h
account/remoterows.h         data/mergecontexts.h
account/sortnormalization.h  data/mergecontexts.h
account/stagingmerge.h       data/mergecontexts.h
account/stagingmerge.cpp     data/records.h
# The import checks sample ids against the catalogue; the settings README
# does not list samples/.
settings/libraryimport.cpp   samples/samplecatalogue.h
'

cd "$root/app" || exit 2
missing=0
for readme in */README.md; do
  folder=${readme%/README.md}
  if ! grep -qE "^${folder}/[[:space:]]" <<<"$rules"; then
    echo "no include rule for app/${folder}/: add its README's rule to $0"
    missing=1
  fi
done

grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"(\.\./|[A-Za-z0-9_]+/)' --include='*.h' --include='*.cpp' . \
  | sed -E 's|^\./||' \
  | awk -v rules="$rules" -v known="$known" -v missing="$missing" '
    BEGIN {
      n = split(rules, lines, "\n")
      for (i = 1; i <= n; i++) {
        if (lines[i] ~ /^[[:space:]]*$/) continue
        nr++
        c = split(lines[i], f, /[[:space:]]+/)
        src[nr] = f[1]
        toks[nr] = ""
        for (j = 2; j <= c; j++) if (f[j] != "") toks[nr] = toks[nr] " " f[j]
      }
      k = split(known, klines, "\n")
      for (i = 1; i <= k; i++) {
        if (klines[i] ~ /^[[:space:]]*(#.*)?$/) continue
        split(klines[i], kf, /[[:space:]]+/)
        key = (kf[1] == "" ? kf[2] " " kf[3] : kf[1] " " kf[2])
        exc[key] = 1
      }
    }
    {
      file = $0; sub(/:.*/, "", file)
      line = $0; sub(/^[^:]*:/, "", line); num = line; sub(/:.*/, "", num)
      inc = line; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
      checked++
      if (index(inc, "../") == 1) {
        printf "app/%s:%s includes \"%s\": name the header by its folder under app/\n", file, num, inc
        wrong++
        next
      }
      all = 0; ba = -1; bd = -1
      for (i = 1; i <= nr; i++) {
        if (src[i] != "*" && index(file, src[i]) != 1) continue
        c = split(toks[i], t, " ")
        for (j = 1; j <= c; j++) {
          sign = substr(t[j], 1, 1); p = substr(t[j], 2)
          if (sign == "+" && p == "*") { all = 1; continue }
          if (index(inc, p) != 1) continue
          if (sign == "+" && length(p) > ba) ba = length(p)
          if (sign == "-" && length(p) > bd) bd = length(p)
        }
      }
      if (all || (ba >= 0 && ba >= bd)) next
      key = file " " inc
      if (key in exc) { if (!(key in seen)) excepted++; seen[key] = 1; next }
      printf "app/%s:%s includes \"%s\", which its folder may not include\n", file, num, inc
      wrong++
    }
    END {
      for (key in exc) if (!(key in seen)) {
        printf "known exception no longer occurs, take it off the list: %s\n", key
        stale++
      }
      printf "%d includes checked; %d wrong, %d known exceptions, %d stale\n", checked, wrong, excepted, stale
      exit (wrong || stale || missing) ? 1 : 0
    }'
