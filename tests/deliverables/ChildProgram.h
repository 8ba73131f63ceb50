#pragma once

#include <juce_core/juce_core.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

// Built programs run the way a user or a host runs them: as processes of their own, with
// their output kept in files for the test to read.
namespace childprogram
{
class ChildProgram
{
public:
    // `environment` entries ("NAME=value") replace or extend the test's own environment; an
    // entry that is a bare name ("NAME") removes that variable.
    // `inheritedFd`, when not negative, becomes the child's file descriptor 3.
    ChildProgram (const juce::StringArray& command, const juce::StringArray& environment = {}, int inheritedFd = -1,
                  const juce::File& workingDirectory = {})
    {
        std::vector<std::string> args;
        for (const auto& c : command)
            args.push_back (c.toStdString());
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back (a.data());
        argv.push_back (nullptr);

        auto env = mergedEnvironment (environment);
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back (e.data());
        envp.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen (&actions, 1, outFile.getFile().getFullPathName().toRawUTF8(),
                                          O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen (&actions, 2, errFile.getFile().getFullPathName().toRawUTF8(),
                                          O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (inheritedFd >= 0)
            posix_spawn_file_actions_adddup2 (&actions, inheritedFd, 3);
        const auto directory = workingDirectory.getFullPathName().toStdString();
        if (! directory.empty())
            posix_spawn_file_actions_addchdir_np (&actions, directory.c_str());

        running = posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
        posix_spawn_file_actions_destroy (&actions);
    }

    ~ChildProgram()
    {
        if (running)
        {
            kill (pid, SIGKILL);
            waitForExit (5000);
        }
    }

    bool isRunning()
    {
        if (running)
            reap (WNOHANG);
        return running;
    }

    void signal (int signalNumber)
    {
        if (running)
            kill (pid, signalNumber);
    }

    // True when the program ended within the time.
    bool waitForExit (int timeoutMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
        while (isRunning() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        return ! running;
    }

    bool exitedNormally() const { return ! running && WIFEXITED (status); }
    int exitCode() const { return exitedNormally() ? WEXITSTATUS (status) : -1; }
    juce::String standardOutput() const { return outFile.getFile().loadFileAsString(); }
    juce::String standardError() const { return errFile.getFile().loadFileAsString(); }

private:
    static std::vector<std::string> mergedEnvironment (const juce::StringArray& overrides)
    {
        std::map<std::string, std::string> entries;
        for (char** e = environ; *e != nullptr; ++e)
        {
            const std::string entry (*e);
            entries[entry.substr (0, entry.find ('='))] = entry;
        }
        for (const auto& o : overrides)
        {
            const auto entry = o.toStdString();
            if (entry.find ('=') == std::string::npos)
                entries.erase (entry);
            else
                entries[entry.substr (0, entry.find ('='))] = entry;
        }
        std::vector<std::string> result;
        for (auto& [name, entry] : entries)
            result.push_back (entry);
        return result;
    }

    void reap (int options)
    {
        int s = 0;
        const auto r = waitpid (pid, &s, options);
        if (r == pid || (r < 0 && errno == ECHILD))
        {
            status = s;
            running = false;
        }
    }

    juce::TemporaryFile outFile { ".out" }, errFile { ".err" };
    pid_t pid = -1;
    int status = 0;
    bool running = false;
};

struct Finished
{
    bool ended = false;
    int exitCode = -1;
    juce::String out, err;
};

// Runs a program to its end (or kills it after the time).
inline Finished run (const juce::StringArray& command, const juce::StringArray& environment = {},
                     const juce::File& workingDirectory = {}, int timeoutMs = 120000)
{
    ChildProgram program (command, environment, -1, workingDirectory);
    Finished f;
    f.ended = program.waitForExit (timeoutMs);
    f.exitCode = program.exitCode();
    f.out = program.standardOutput();
    f.err = program.standardError();
    return f;
}

// A private X server, so that windows can be looked at without a desktop. Xvfb picks a
// free display number itself and reports it.
class VirtualDisplay
{
public:
    VirtualDisplay()
    {
        int fds[2];
        if (pipe2 (fds, O_CLOEXEC) != 0)
            return;
        server = std::make_unique<ChildProgram> (
            juce::StringArray { "Xvfb", "-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp" },
            juce::StringArray {}, fds[1]);
        close (fds[1]);

        std::string number;
        pollfd p { fds[0], POLLIN, 0 };
        while (poll (&p, 1, 10000) > 0)
        {
            char c = 0;
            if (read (fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        close (fds[0]);
        if (! number.empty())
            name = ":" + juce::String (number);
    }

    ~VirtualDisplay()
    {
        if (server != nullptr)
        {
            server->signal (SIGTERM);
            server->waitForExit (5000);
        }
    }

    // ":N", or empty when no server could be started.
    juce::String name;

private:
    std::unique_ptr<ChildProgram> server;
};
} // namespace childprogram
