#!/usr/bin/env python3
"""Writes the instrument catalogues instruments.xml and drums.xml.

The program shows a voice by the name of its entry: entry i of a category
stands for number (first number of the category) + i, so every category below
must run ascending without gaps. Usage: make_catalogues.py [output folder],
by default the assets folder above this script.
"""

import sys
from pathlib import Path
from xml.sax.saxutils import quoteattr

# The General MIDI programs 0..127: sixteen families of eight.
PROGRAM_FAMILIES = [
    ("Piano", ["Acoustic Grand Piano", "Bright Acoustic Piano", "Electric Grand Piano",
               "Honky-tonk Piano", "Electric Piano 1", "Electric Piano 2", "Harpsichord",
               "Clavinet"]),
    ("Chromatic Percussion", ["Celesta", "Glockenspiel", "Music Box", "Vibraphone", "Marimba",
                              "Xylophone", "Tubular Bells", "Dulcimer"]),
    ("Organ", ["Drawbar Organ", "Percussive Organ", "Rock Organ", "Church Organ", "Reed Organ",
               "Accordion", "Harmonica", "Tango Accordion"]),
    ("Guitar", ["Acoustic Guitar (nylon)", "Acoustic Guitar (steel)", "Electric Guitar (jazz)",
                "Electric Guitar (clean)", "Electric Guitar (muted)", "Overdriven Guitar",
                "Distortion Guitar", "Guitar Harmonics"]),
    ("Bass", ["Acoustic Bass", "Electric Bass (finger)", "Electric Bass (pick)", "Fretless Bass",
              "Slap Bass 1", "Slap Bass 2", "Synth Bass 1", "Synth Bass 2"]),
    ("Strings", ["Violin", "Viola", "Cello", "Contrabass", "Tremolo Strings", "Pizzicato Strings",
                 "Orchestral Harp", "Timpani"]),
    ("Ensemble", ["String Ensemble 1", "String Ensemble 2", "Synth Strings 1", "Synth Strings 2",
                  "Choir Aahs", "Voice Oohs", "Synth Voice", "Orchestra Hit"]),
    ("Brass", ["Trumpet", "Trombone", "Tuba", "Muted Trumpet", "French Horn", "Brass Section",
               "Synth Brass 1", "Synth Brass 2"]),
    ("Reed", ["Soprano Sax", "Alto Sax", "Tenor Sax", "Baritone Sax", "Oboe", "English Horn",
              "Bassoon", "Clarinet"]),
    ("Pipe", ["Piccolo", "Flute", "Recorder", "Pan Flute", "Blown Bottle", "Shakuhachi", "Whistle",
              "Ocarina"]),
    ("Synth Lead", ["Lead 1 (square)", "Lead 2 (sawtooth)", "Lead 3 (calliope)", "Lead 4 (chiff)",
                    "Lead 5 (charang)", "Lead 6 (voice)", "Lead 7 (fifths)", "Lead 8 (bass + lead)"]),
    ("Synth Pad", ["Pad 1 (new age)", "Pad 2 (warm)", "Pad 3 (polysynth)", "Pad 4 (choir)",
                   "Pad 5 (bowed)", "Pad 6 (metallic)", "Pad 7 (halo)", "Pad 8 (sweep)"]),
    ("Synth Effects", ["FX 1 (rain)", "FX 2 (soundtrack)", "FX 3 (crystal)", "FX 4 (atmosphere)",
                       "FX 5 (brightness)", "FX 6 (goblins)", "FX 7 (echoes)", "FX 8 (sci-fi)"]),
    ("Ethnic", ["Sitar", "Banjo", "Shamisen", "Koto", "Kalimba", "Bagpipe", "Fiddle", "Shanai"]),
    ("Percussive", ["Tinkle Bell", "Agogo", "Steel Drums", "Woodblock", "Taiko Drum", "Melodic Tom",
                    "Synth Drum", "Reverse Cymbal"]),
    ("Sound Effects", ["Guitar Fret Noise", "Breath Noise", "Seashore", "Bird Tweet",
                       "Telephone Ring", "Helicopter", "Applause", "Gunshot"]),
]

# The General MIDI percussion keys 35..81 (channel 10), in key order.
FIRST_PERCUSSION_KEY = 35
PERCUSSION_KEYS = [
    "Acoustic Bass Drum", "Bass Drum 1", "Side Stick", "Acoustic Snare", "Hand Clap",
    "Electric Snare", "Low Floor Tom", "Closed Hi-Hat", "High Floor Tom", "Pedal Hi-Hat",
    "Low Tom", "Open Hi-Hat", "Low-Mid Tom", "Hi-Mid Tom", "Crash Cymbal 1", "High Tom",
    "Ride Cymbal 1", "Chinese Cymbal", "Ride Bell", "Tambourine", "Splash Cymbal", "Cowbell",
    "Crash Cymbal 2", "Vibraslap", "Ride Cymbal 2", "Hi Bongo", "Low Bongo", "Mute Hi Conga",
    "Open Hi Conga", "Low Conga", "High Timbale", "Low Timbale", "High Agogo", "Low Agogo",
    "Cabasa", "Maracas", "Short Whistle", "Long Whistle", "Short Guiro", "Long Guiro", "Claves",
    "Hi Wood Block", "Low Wood Block", "Mute Cuica", "Open Cuica", "Mute Triangle",
    "Open Triangle",
]

# Key ranges (first, last) of the percussion categories. The kit's drums and
# cymbals interleave in the key order, so they share one category.
PERCUSSION_GROUPS = [
    ("Drum Kit", 35, 59),
    ("Latin Percussion", 60, 70),
    ("Other Percussion", 71, 81),
]


def program_categories():
    categories = []
    number = 0
    for family, names in PROGRAM_FAMILIES:
        categories.append((family, [(name, number + i) for i, name in enumerate(names)]))
        number += len(names)
    return categories


def percussion_categories():
    categories = []
    for title, first, last in PERCUSSION_GROUPS:
        entries = [(PERCUSSION_KEYS[key - FIRST_PERCUSSION_KEY], key) for key in range(first, last + 1)]
        categories.append((title, entries))
    return categories


def check(categories, numbers):
    """Every number exactly once, each category ascending and gap-free."""
    listed = []
    for title, entries in categories:
        first = entries[0][1]
        for i, (_, number) in enumerate(entries):
            if number != first + i:
                raise ValueError(f"{title}: entry {i} has number {number}, expected {first + i}")
        listed.extend(number for _, number in entries)
    if sorted(listed) != list(numbers):
        raise ValueError("the categories do not cover every number exactly once")


def catalogue_text(categories):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<INSTRUMENTS>"]
    for title, entries in categories:
        lines.append(f"    <CATEGORY NAME={quoteattr(title)}>")
        for name, number in entries:
            lines.append(f'        <PITCH NAME={quoteattr(name)} INDEX="{number}"/>')
        lines.append("    </CATEGORY>")
    lines.append("</INSTRUMENTS>")
    return "\n".join(lines) + "\n"


def main(argv):
    if len(argv) > 2:
        sys.stderr.write("usage: make_catalogues.py [output folder]\n")
        return 2
    folder = Path(argv[1]) if len(argv) == 2 else Path(__file__).resolve().parent.parent
    programs = program_categories()
    check(programs, range(0, 128))
    drums = percussion_categories()
    check(drums, range(FIRST_PERCUSSION_KEY, FIRST_PERCUSSION_KEY + len(PERCUSSION_KEYS)))
    for file_name, categories in (("instruments.xml", programs), ("drums.xml", drums)):
        (folder / file_name).write_text(catalogue_text(categories), encoding="utf-8", newline="\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
