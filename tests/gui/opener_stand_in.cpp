// What the stand-in opener's two halves share: reading its log.
#include "opener_stand_in.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "test_seams.h"

namespace {

std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::size_t Lines(const std::string& text) {
    std::size_t lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

}  // namespace

std::string OpenerStandIn::Log(std::size_t atLeast) const {
    if (atLeast > 0) {
        FrameworkTest::PumpUntil([&] { return Lines(Contents(m_log)) >= atLeast; });
    }
    return Contents(m_log);
}

std::vector<std::string> OpenerStandIn::Targets(std::size_t atLeast) const {
    std::istringstream log(Log(atLeast));
    std::vector<std::string> targets;
    for (std::string line; std::getline(log, line);) targets.push_back(line);
    return targets;
}
