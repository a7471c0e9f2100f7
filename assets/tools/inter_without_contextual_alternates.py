#!/usr/bin/python3
"""Writes a copy of an Inter font file without its contextual alternates, under its own family.

usage: inter_without_contextual_alternates.py INPUT.otf OUTPUT.otf FAMILY

Inter's `calt` feature, which text shaping applies by default, draws characters other than the
ones in the text: the x of `9x6` becomes a multiplication sign, a hyphen between capitals is
raised. A program that shows identifiers must draw their own characters, and Qt 6.4 cannot turn
one feature of a font off. Only the `calt` feature records go; every other feature, the kerning
and the outlines stay as they are. The new family name keeps the copy apart from the installed
Inter, so the font database never has to choose between two fonts of one name.
"""

import sys

from fontTools.ttLib import TTFont

FEATURE = "calt"
# Name records that carry the family: family, unique id, full name, PostScript name,
# typographic family, WWS family.
FAMILY_NAME_IDS = (1, 3, 4, 6, 16, 21)
POSTSCRIPT_NAME_ID = 6


def drop_feature(gsub, tag):
    records = gsub.FeatureList.FeatureRecord
    kept = [index for index, record in enumerate(records) if record.FeatureTag != tag]
    if len(kept) == len(records):
        sys.exit(f"the font has no {tag} feature")
    new_index = {old: new for new, old in enumerate(kept)}
    gsub.FeatureList.FeatureRecord = [records[index] for index in kept]
    gsub.FeatureList.FeatureCount = len(kept)
    for script in gsub.ScriptList.ScriptRecord:
        systems = [script.Script.DefaultLangSys] + [record.LangSys for record in script.Script.LangSysRecord]
        for system in filter(None, systems):
            system.FeatureIndex = [new_index[index] for index in system.FeatureIndex if index in new_index]
            system.FeatureCount = len(system.FeatureIndex)
            if system.ReqFeatureIndex != 0xFFFF:
                system.ReqFeatureIndex = new_index.get(system.ReqFeatureIndex, 0xFFFF)
    if getattr(gsub, "FeatureVariations", None) is not None:
        sys.exit("fonts with feature variations are not handled")


def rename(font, family):
    postscript_family = family.replace(" ", "")
    for record in font["name"].names:
        if record.nameID not in FAMILY_NAME_IDS:
            continue
        text = record.toUnicode()
        if record.nameID == POSTSCRIPT_NAME_ID:
            new_text = text.replace("Inter", postscript_family, 1)
        else:
            new_text = text.replace("Inter", family, 1)
        record.string = new_text
    if "CFF " in font:
        cff = font["CFF "].cff
        cff.fontNames = [name.replace("Inter", postscript_family, 1) for name in cff.fontNames]
        for top in cff.topDictIndex:
            for key in ("FamilyName", "FullName"):
                if hasattr(top, key):
                    setattr(top, key, getattr(top, key).replace("Inter", family, 1))


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    source, output, family = sys.argv[1:]
    font = TTFont(source)
    drop_feature(font["GSUB"].table, FEATURE)
    rename(font, family)
    font.save(output)


if __name__ == "__main__":
    main()
