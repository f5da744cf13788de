// The theme studio's latency as its page meets it: from an edit posted to
// the server to every picture it alters rendered again, over HTTP against
// a `tessaline-sim studio` of its own. Choosing another artwork alters all
// six pictures (the lock screen and Music on three devices); a phone metric
// the four of the phones. Each should take under a second.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

extern char** environ;

namespace {

// A studio on a port the system picks, showing a copy of a demo theme.
class BenchStudio {
public:
    BenchStudio()
    {
        char pattern[] = "/tmp/tessaline-bench-studio.XXXXXX";
        if (!mkdtemp(pattern))
            return;
        m_folder = pattern;
        fs::copy(fs::path(TESSALINE_BENCH_DEMO_CONTENT) / "Library/Application Support/Tessaline/Themes/Tilt", m_folder / "Tilt", fs::copy_options::recursive);
        int channel[2];
        if (pipe(channel) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, channel[0]);
        std::string theme = (m_folder / "Tilt").string();
        const char* arguments[] = { TESSALINE_SIM_FILE, "studio", "--theme-dir", theme.c_str(), "--port", "0", nullptr };
        int spawned = posix_spawn(&m_child, TESSALINE_SIM_FILE, &actions, nullptr, const_cast<char**>(arguments), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(channel[1]);
        FILE* output = fdopen(channel[0], "r");
        char line[512];
        // "studio: http://127.0.0.1:PORT/?token=TOKEN"
        while (spawned == 0 && output && fgets(line, sizeof line, output)) {
            std::string text = line;
            size_t port = text.find("127.0.0.1:");
            size_t token = text.find("token=");
            if (port == std::string::npos || token == std::string::npos)
                continue;
            m_port = std::stoi(text.substr(port + 10));
            m_token = text.substr(token + 6, 32);
            break;
        }
        if (output)
            fclose(output);
    }
    ~BenchStudio()
    {
        if (m_child > 0) {
            kill(m_child, SIGINT);
            waitpid(m_child, nullptr, 0);
        }
        std::error_code failure;
        if (!m_folder.empty())
            fs::remove_all(m_folder, failure);
    }

    bool ready() const { return m_port > 0; }

    // Posts the edit, then asks for the state until every round asked for
    // has been rendered.
    bool editAndWait(const std::string& path, const httplib::Params& parameters)
    {
        httplib::Client client("127.0.0.1", m_port);
        auto posted = client.Post((path + "?token=" + m_token).c_str(), parameters);
        if (!posted || posted->status != 200)
            return false;
        for (;;) {
            auto state = client.Get(("/api/state?token=" + m_token).c_str());
            if (!state || state->status != 200)
                return false;
            // The two counters are the state's last two members.
            auto& body = state->body;
            size_t requested = body.rfind("\"requested\": ");
            size_t rendered = body.rfind("\"rendered\": ");
            if (requested == std::string::npos || rendered == std::string::npos)
                return false;
            if (std::stoull(body.substr(requested + 13)) == std::stoull(body.substr(rendered + 12)))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

private:
    fs::path m_folder;
    pid_t m_child = -1;
    int m_port = 0;
    std::string m_token;
};

BenchStudio& studio()
{
    static BenchStudio once;
    return once;
}

void StudioArtworkToSixPictures(benchmark::State& state)
{
    if (!studio().ready())
        return state.SkipWithError("the studio did not start");
    // The first round, of everything, is done before the first edit.
    studio().editAndWait("/api/artwork", { { "name", "Aurora.png" } });
    const char* artworks[] = { "Bloom.png", "Dunes.png" };
    size_t next = 0;
    for (auto _ : state) {
        if (!studio().editAndWait("/api/artwork", { { "name", artworks[next++ % 2] } }))
            return state.SkipWithError("the edit was refused");
    }
}
BENCHMARK(StudioArtworkToSixPictures)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void StudioMetricToPhonePictures(benchmark::State& state)
{
    if (!studio().ready())
        return state.SkipWithError("the studio did not start");
    int offset = 0;
    for (auto _ : state) {
        if (!studio().editAndWait("/api/metric", { { "family", "iPhone" }, { "key", "ArtworkOriginX" }, { "value", std::to_string(-115 + (++offset % 2)) } }))
            return state.SkipWithError("the edit was refused");
    }
}
BENCHMARK(StudioMetricToPhonePictures)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}
