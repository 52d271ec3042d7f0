#!/usr/bin/env bash
# scripts/check-translations.py on small trees (one source file and one catalogue each) and
# on the project's own tree.
set -euo pipefail
root=$1
check="python3 $root/scripts/check-translations.py"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

# tree <name> <source> <German messages> [<English messages>]: a tree with app/x.cpp,
# translations/x_de.ts and, when English messages are given, translations/x_en.ts.
tree() {
  local t="$tmp/$1"
  mkdir -p "$t/app" "$t/translations"
  printf '%s\n' "$2" >"$t/app/x.cpp"
  printf '<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n<TS version="2.1" language="de">\n%s\n</TS>\n' \
    "$3" >"$t/translations/x_de.ts"
  if [ -n "${4:-}" ]; then
    printf '<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n<TS version="2.1" language="en">\n%s\n</TS>\n' \
      "$4" >"$t/translations/x_en.ts"
  fi
  echo "$t"
}
# expect <exit status> <name> <source> <German catalogue> [<English catalogue>]
expect() {
  local want=$1 name=$2 t status=0
  t=$(tree "$name" "$3" "$4" "${5:-}")
  $check --root "$t" >"$tmp/$name.out" 2>&1 || status=$?
  if [ "$status" != "$want" ]; then
    echo "FAIL $name: exit $status, expected $want"
    cat "$tmp/$name.out"
    failures=$((failures + 1))
  fi
}

window='#include <QCoreApplication>
class Window : public QObject {
  Q_OBJECT
  ZELVORA_TRANSLATION_CONTEXT("TF_Window")
  void texts() { translated("Open"); }
};'
helper='#include <QCoreApplication>
namespace {
QString tr(const char* text) { return QCoreApplication::translate("RoutinesU", text); }
}
void run() { tr("Loading ..."); }'
direct='#include <QCoreApplication>
void run() { QCoreApplication::translate("Ctx", "Saved"); }'
entry() { printf '<context><name>%s</name><message><source>%s</source><translation%s>%s</translation></message></context>' "$@"; }

expect 0 window_done "$window" "$(entry TF_Window Open '' Öffnen)"
expect 1 window_missing "$window" "$(entry Window Open '' Öffnen)"
expect 0 helper_done "$helper" "$(entry RoutinesU 'Loading ...' '' 'Lädt ...')"
expect 1 helper_missing "$helper" "$(entry RoutinesU 'Loaded' '' 'Geladen')"
expect 0 direct_done "$direct" "$(entry Ctx Saved '' Gespeichert)"
expect 1 direct_unfinished "$direct" "$(entry Ctx Saved ' type="unfinished"' Gespeichert)"
expect 1 direct_empty "$direct" "$(entry Ctx Saved '' '')"

# A text with a count: its plural forms in German and in English.
count='#include <QCoreApplication>
void run(int n) { QCoreApplication::translate("Ctx", "%n line(s) skipped", nullptr, n); }'
plural() { # plural <translation attributes> <form>...
  local attributes=$1 forms='' f
  shift
  for f in "$@"; do forms="$forms<numerusform>$f</numerusform>"; done
  printf '<context><name>Ctx</name><message numerus="yes"><source>%%n line(s) skipped</source><translation%s>%s</translation></message></context>' \
    "$attributes" "$forms"
}
german=$(plural '' '%n Zeile übersprungen' '%n Zeilen übersprungen')
english=$(plural '' '%n line skipped' '%n lines skipped')
expect 0 plural_done "$count" "$german" "$english"
expect 1 plural_without_english "$count" "$german"
expect 1 plural_german_one_form "$count" "$(plural '' '%n Zeilen übersprungen')" "$english"
expect 1 plural_german_empty_form "$count" "$(plural '' '%n Zeile übersprungen' '')" "$english"
expect 1 plural_english_unfinished "$count" "$german" "$(plural ' type="unfinished"' '%n line skipped' '%n lines')"
expect 1 plural_as_plain_text "$count" "$(entry Ctx '%n line(s) skipped' '' '%n Zeilen übersprungen')" "$english"
expect 1 plain_text_in_plural_forms "$direct" "$(plural '' 'Gespeichert' 'Gespeichert' | sed 's/%n line(s) skipped/Saved/')"
# The English catalogue serves only the plural forms: a plain text still needs its German entry.
expect 1 plain_text_only_in_english "$direct" "" "$(entry Ctx Saved '' Saved)"

if ! $check --root "$root"; then
  echo "FAIL the project's catalogues"
  failures=$((failures + 1))
fi
[ "$failures" = 0 ]
