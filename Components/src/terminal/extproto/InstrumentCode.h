#pragma once
// The code under which an instrument is exported to an analysis program: proposed as a Latin
// transliteration of its name, at most 16 characters, unique among the codes of the export list.

#include <string>
#include <vector>

namespace extproto {

constexpr std::size_t kMaxInstrumentCode = 16;

// Each letter of the name in turn, while the proposal is shorter than 16 characters, is replaced by
// its Latin letters (ъ and ь are dropped, other characters stay), then all is upper-cased. A letter
// of several Latin ones may carry the proposal past 16 characters.
std::string ProposeInstrumentCode(const std::string& name);

// Why the code cannot be taken (empty, too long, holding a comma or a control character, already
// used, compared exactly); empty when it can.
std::string InstrumentCodeRefusal(const std::string& code, const std::vector<std::string>& used);

}  // namespace extproto
