/*
 * Gathers the words and punctuation of the XML documents as compile-time string views, so that
 * code can share one spelling for each. The tags name elements, the attributes name their fields,
 * and the value words fill some of those fields. The markup tokens are fragments to be joined
 * around them. The strings are the file format: a constant can be renamed freely, but changing its
 * text changes what documents contain.
 */
#pragma once
// The vocabulary of the program's hand-written XML files and a few fixed names.

#include <string_view>

// Tags
inline constexpr std::string_view TAG_PERIOD = "PERIOD";
inline constexpr std::string_view TAG_MEASURE = "MEASURE";
inline constexpr std::string_view TAG_KEY = "KEY";
inline constexpr std::string_view TAG_TEMP = "TEMP";
inline constexpr std::string_view TAG_MOTIVE_TYPE = "MOTIVE_TYPE";
inline constexpr std::string_view TAG_SENTENCE = "SENTENCE";
inline constexpr std::string_view TAG_PHRASE = "PHRASE";
inline constexpr std::string_view TAG_MOTIVE = "MOTIVE";
inline constexpr std::string_view TAG_CHORDS = "CHORDS";
inline constexpr std::string_view TAG_CHORD = "CHORD";
inline constexpr std::string_view TAG_NOTES = "NOTES";
inline constexpr std::string_view TAG_NOTE = "NOTE";

// Attributes
inline constexpr std::string_view ATTR_BEATS_PER_MEASURE = "BEATS_PER_MEASURE";
inline constexpr std::string_view ATTR_BEAT_VALUE = "BEAT_VALUE";
inline constexpr std::string_view ATTR_LAD = "LAD";
inline constexpr std::string_view ATTR_SIGN = "SIGN";
inline constexpr std::string_view ATTR_VALUE = "VALUE";
inline constexpr std::string_view ATTR_SUFFIX = "SUFFIX";
inline constexpr std::string_view ATTR_CHORD_TYPE = "CHORD_TYPE";
inline constexpr std::string_view ATTR_TIME = "TIME";
// The four voices of a chord are separate attributes, one for each entry of TChord::voices.
inline constexpr std::string_view ATTR_BASS = "BASS";
inline constexpr std::string_view ATTR_TENOR = "TENOR";
inline constexpr std::string_view ATTR_ALT = "ALT";
inline constexpr std::string_view ATTR_SOPRANO = "SOPRANO";
inline constexpr std::string_view ATTR_PITCH = "PITCH";
inline constexpr std::string_view ATTR_DURATION = "DURATION";
inline constexpr std::string_view ATTR_CHORDING_NOTE = "CHORDING_NOTE";

// Value words (durations, phrase letters and chord kinds have their own tables)
inline constexpr std::string_view VALUE_MAJOR = "MAJOR";
inline constexpr std::string_view VALUE_MINOR = "MINOR";
inline constexpr std::string_view VALUE_NONE = "NONE";
inline constexpr std::string_view VALUE_SHARP = "SHARP";
// Flags are spelled as words, so text such as "true" or "1" does not match them.
inline constexpr std::string_view VALUE_YES = "YES";
inline constexpr std::string_view VALUE_NO = "NO";

// Markup tokens
inline constexpr std::string_view OPEN_BRACKET = "<";
inline constexpr std::string_view OPEN_BRACKET_WITH_END = "</";
inline constexpr std::string_view CLOSE_BRACKET = ">";
inline constexpr std::string_view CLOSE_BRACKET_WITH_END = "/>";
// Holds the equals sign and the opening quote only; the closing quote has to be written after the
// value.
inline constexpr std::string_view TO_ATTRIBUTE = "=\"";

// Documents and help
inline constexpr std::string_view DOCUMENT_EXTENSION = "mvo";
// TPeriodData::name starts with the same text as its own literal, so keep the two in step.
inline constexpr std::string_view DEFAULT_DOCUMENT_NAME = "Untitled";
inline constexpr std::string_view HELP_URL_PREFIX = "file:///";
