#!/usr/bin/env bash
# scripts/check-translations.py on small trees (one source file and one catalogue each) and
# on the project's own tree.
set -euo pipefail
root=$1
check="python3 $root/scripts/check-translations.py"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

# tree <name> <source> <catalogue messages>: a tree with app/x.cpp and translations/x_de.ts.
tree() {
  local t="$tmp/$1"
  mkdir -p "$t/app" "$t/translations"
  printf '%s\n' "$2" >"$t/app/x.cpp"
  printf '<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n<TS version="2.1" language="de">\n%s\n</TS>\n' \
    "$3" >"$t/translations/x_de.ts"
  echo "$t"
}
# expect <exit status> <name> <source> <catalogue>
expect() {
  local want=$1 name=$2 t status=0
  t=$(tree "$name" "$3" "$4")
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

if ! $check --root "$root"; then
  echo "FAIL the project's catalogues"
  failures=$((failures + 1))
fi
[ "$failures" = 0 ]
