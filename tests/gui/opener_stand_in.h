// For gui tests that replace the desktop's opener with a stand-in that notes each target it is
// given, one per line, so that LaunchUrl and the help run their real launch path. On POSIX the
// stand-in is an `xdg-open` script alone on PATH; on Windows a small program registered as the
// command for web addresses and pages (opener_stand_in_program_win32.cpp).
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

void SetEnv(const char* name, const std::string& value);

class OpenerStandIn {
public:
    // Takes the desktop's opener away until destroyed; `dir` is the test's own folder, which
    // must outlive this. The stand-in opens until told otherwise.
    explicit OpenerStandIn(const std::filesystem::path& dir);
    ~OpenerStandIn();
    OpenerStandIn(const OpenerStandIn&) = delete;
    OpenerStandIn& operator=(const OpenerStandIn&) = delete;

    // The stand-in takes every target.
    void Opens();
    // There is an opener, but nothing to open web addresses or pages with ("There is no
    // application associated with the given filename extension."), and no handler for web
    // pages.
    void Refuses();
    // There is no opener at all ("The specified file was not found.").
    void Missing();
#ifndef _WIN32
    // As Refuses, once `shellCommand` has ended in the opener.
    void RefusesAfter(const std::string& shellCommand);
#endif

    // Whether a refusal is the opener's own, so that it still notes the target: a POSIX
    // desktop's opener is asked and says no; the Windows shell refuses without starting any.
    static constexpr bool kRefusalNotesTheTarget =
#ifdef _WIN32
        false;
#else
        true;
#endif

    // The targets noted so far, once at least `atLeast` have been (the event loop is served
    // meanwhile: the stand-in may still be writing after its start was reported), or when
    // that takes too long.
    std::vector<std::string> Targets(std::size_t atLeast = 0) const;
    // The same, as the log's text.
    std::string Log(std::size_t atLeast = 0) const;

private:
    std::filesystem::path m_dir;
    std::filesystem::path m_log;
    // What the platform's half keeps to put the desktop back.
    struct Restore;
    std::unique_ptr<Restore> m_restore;
};
