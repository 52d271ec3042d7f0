#!/usr/bin/env python3
"""Fails when a text the code translates has no finished German entry in a catalogue.

Qt's lupdate reads the sources (copied to a temporary folder first) into a temporary
catalogue; every message found there must stand, under its context and source text, as a
finished entry in one of the German catalogues translations/*_de.ts. A text with a count
(translated with a number, "%n") needs its plural forms: two in the German entry and two in
an English catalogue translations/*_en.ts, which holds only such texts. Two forms of the code are made readable for
lupdate on the way:
  - translated("...") of a window that keeps its texts under another context
    (ZELVORA_TRANSLATION_CONTEXT in platform/Translation.h): read as tr() and the class's
    context mapped to the catalogue context;
  - a file's own helper `QString tr(const char* text) { return
    QCoreApplication::translate("Context", text); }`: its calls rewritten to that call.
Usage: check-translations.py [--root <source tree>] [lupdate]
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ARGS = sys.argv[1:]
if ARGS[:1] == ["--root"] and len(ARGS) > 1:
    ROOT, ARGS = os.path.abspath(ARGS[1]), ARGS[2:]
SOURCE_FOLDERS = ["app", "plugins", "kml", "platform", "shared"]
LOCAL_TR = re.compile(
    r'QString\s+tr\s*\(\s*const\s+char\s*\*\s*\w+\s*\)\s*\{\s*return\s+QCoreApplication::translate\(\s*"([^"]+)"')
CONTEXT_MACRO = re.compile(r'ZELVORA_TRANSLATION_CONTEXT\(\s*"([^"]+)"\s*\)')
CLASS = re.compile(r'^\s*class\s+(?:\w+\s+)?(\w+)\b[^;]*$', re.M)


def find_lupdate(given):
    for c in [given, "/usr/lib/qt6/bin/lupdate", shutil.which("lupdate6"), shutil.which("lupdate")]:
        if c and os.access(c, os.X_OK):
            return c
    sys.exit("check-translations: Qt 6 lupdate not found (package qt6-l10n-tools)")


def copy_sources(target):
    """Copies the sources, rewriting file-local tr() helpers; returns class -> context."""
    class_context = {}
    for folder in SOURCE_FOLDERS:
        for base, _, files in os.walk(os.path.join(ROOT, folder)):
            for name in files:
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(base, name)
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                for m in CONTEXT_MACRO.finditer(text):
                    if "#define" in text[max(0, m.start() - 40):m.start()]:
                        continue
                    classes = list(CLASS.finditer(text, 0, m.start()))
                    if classes:
                        class_context[classes[-1].group(1)] = m.group(1)
                helper = LOCAL_TR.search(text)
                if helper:
                    head, tail = text[:helper.end()], text[helper.end():]
                    tail = re.sub(r'(?<![\w.:>])tr\(', 'QCoreApplication::translate("%s", ' % helper.group(1), tail)
                    text = head + tail
                out = os.path.join(target, os.path.relpath(path, ROOT))
                os.makedirs(os.path.dirname(out), exist_ok=True)
                with open(out, "w", encoding="utf-8") as f:
                    f.write(text)
    return class_context


# Plural forms a catalogue of the language must give for a text with a count (Qt's rules).
PLURAL_FORMS = {"de": 2, "en": 2}


class Entry:
    """One message of a catalogue: its translation (finished or not) and plural forms."""

    def __init__(self, message):
        t = message.find("translation")
        self.numerus = message.get("numerus") == "yes"
        self.forms = [(n.text or "").strip() for n in t.iter("numerusform")] if t is not None else []
        self.done = t is not None and t.get("type") not in ("unfinished", "vanished", "obsolete")
        if self.done and self.numerus:
            self.done = bool(self.forms) and all(self.forms)
        elif self.done:
            self.done = bool((t.text or "").strip())


def messages(ts_file):
    """(context, source) -> Entry of one catalogue; a finished entry wins over an unfinished one."""
    result = {}
    for context in ET.parse(ts_file).getroot().iter("context"):
        cname = context.findtext("name") or ""
        for message in context.iter("message"):
            entry = Entry(message)
            key = (cname, message.findtext("source") or "")
            if entry.done or key not in result:
                result[key] = entry
    return result


def problem(entry, numerus, language):
    """Why the catalogue entry does not serve a text of the code ("" when it does)."""
    if entry is None:
        return "missing"
    if not entry.done:
        return "unfinished"
    if numerus and not entry.numerus:
        return "not in plural forms (the text has a count)"
    if not numerus and entry.numerus:
        return "in plural forms, but the text has no count"
    if numerus and len(entry.forms) != PLURAL_FORMS[language]:
        return "%d plural forms, %s has %d" % (len(entry.forms), language, PLURAL_FORMS[language])
    return ""


def main():
    lupdate = find_lupdate(ARGS[0] if ARGS else None)
    with tempfile.TemporaryDirectory(prefix="zelvora-ts-") as tmp:
        src = os.path.join(tmp, "src")
        class_context = copy_sources(src)
        extracted = os.path.join(tmp, "extracted.ts")
        run = subprocess.run([lupdate, "-silent", "-locations", "none", "-no-obsolete", "-extensions", "cpp,h",
                              "-tr-function-alias", "tr+=translated"] +
                             [os.path.join(src, d) for d in SOURCE_FOLDERS if os.path.isdir(os.path.join(src, d))] +
                             ["-ts", extracted], capture_output=True, text=True)
        if run.returncode != 0 or not os.path.exists(extracted):
            sys.exit("check-translations: lupdate failed:\n" + run.stdout + run.stderr)
        used = messages(extracted)

    # German catalogues hold every text; the English ones hold only the plural forms of the
    # texts with a count (the English singular), since the source text serves every count.
    catalogues = {"de": {}, "en": {}}
    for name in sorted(os.listdir(os.path.join(ROOT, "translations"))):
        if name.endswith(".ts"):
            catalogue = catalogues["en" if name.endswith("_en.ts") else "de"]
            for key, entry in messages(os.path.join(ROOT, "translations", name)).items():
                if entry.done or key not in catalogue:
                    catalogue[key] = entry

    def lookup(catalogue, context, source):
        key = (class_context.get(context, context), source)
        if key not in catalogue or not catalogue[key].done:
            # lupdate may drop the namespace of a class defined inside one.
            key = next((k for k in catalogue if k[1] == source and k[0].endswith("::" + key[0])
                        and catalogue[k].done), key)
        return key, catalogue.get(key)

    missing = []
    for (context, source), used_entry in sorted(used.items()):
        for language in (("de", "en") if used_entry.numerus else ("de",)):
            key, entry = lookup(catalogues[language], context, source)
            why = problem(entry, used_entry.numerus, language)
            if why:
                missing.append("  %s (%s): [%s] %r" % (why, language, key[0], source))
    if missing:
        print("check-translations: %d text(s) of the code have no finished entry in translations/*.ts "
              "(German for every text, English plural forms for a text with a count):" % len(missing))
        print("\n".join(missing))
        return 1
    print("check-translations: every translated text has its German entry (%d texts)" % len(used))
    return 0


if __name__ == "__main__":
    sys.exit(main())
