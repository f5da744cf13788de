/*
 * Puts a StudioSession behind HTTP routes on 127.0.0.1. The constructor sets up the server and its
 * routes, bind() fixes the port, and serve() then blocks in the accept loop until stop(). A
 * request first passes the check of its Host and token, then reaches a handler that calls the
 * session and turns the outcome into a status and a body. Handlers run on pool threads, several at
 * a time, and rely on the session's own locking.
 */
#include "sim/studio/StudioServer.h"

#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"
#include "platform/graphics/ImageCodec.h"
#include "sim/VerbError.h"
#include "sim/studio/AccessToken.h"
#include "sim/studio/StudioPage.h"
#include "sim/studio/StudioSession.h"

#include <httplib.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <sys/socket.h>

namespace fs = std::filesystem;

namespace sim::studio {

namespace {

// Enough workers for a few pages, each holding its stream of events open,
// beside the requests they make.
constexpr size_t workers = 16;
// An idle stream of events still says something this often, so a page
// that went away is noticed and its worker freed.
constexpr std::chrono::seconds keepAlive { 10 };
// A theme folder holds family folders, and files in them.
constexpr size_t deepestThemeFile = 2;

void refuse(httplib::Response& response, int status, const std::string& reason)
{
    response.status = status;
    response.set_content(reason + "\n", "text/plain; charset=utf-8");
}

// Turns the session's convention into HTTP: a string is the reason for a refusal and gives 400,
// nothing means the change was made and gives 200.
void answer(httplib::Response& response, const std::optional<std::string>& refusal)
{
    if (refusal)
        refuse(response, 400, *refusal);
    else
        response.set_content("ok\n", "text/plain; charset=utf-8");
}

// The extension is compared as written, so "A.PNG" goes out as plain bytes; with the nosniff
// header the browser does not guess another type.
const char* contentType(const fs::path& file)
{
    auto extension = file.extension();
    if (extension == ".png")
        return "image/png";
    if (extension == ".plist")
        return "application/xml";
    if (extension == ".txt" || extension == ".md")
        return "text/plain; charset=utf-8";
    return "application/octet-stream";
}

// The theme folder's own file at a path of the URL: every component a safe
// name, no link on the way, a regular file.
std::optional<fs::path> themeFile(const fs::path& theme, const std::string& urlPath)
{
    fs::path file = theme;
    size_t depth = 0;
    std::istringstream components(urlPath);
    // The path grows one component at a time and is tested at each step, so a link is caught as a
    // folder as well as at the end. "iPhone/Metrics.plist" has depth 2 and passes; a third
    // component is refused. A name that does not exist passes too, and the read in the route then
    // decides.
    for (std::string component; std::getline(components, component, '/');) {
        std::error_code failure;
        if (!platform::DevicePath::isSafeComponent(component) || ++depth > deepestThemeFile)
            return std::nullopt;
        file /= component;
        if (fs::is_symlink(fs::symlink_status(file, failure)))
            return std::nullopt;
    }
    if (depth == 0)
        return std::nullopt;
    return file;
}

}

StudioServer::StudioServer(StudioSession& session, std::string token)
    : m_session(session)
    , m_token(std::move(token))
    , m_server(std::make_unique<httplib::Server>())
{
    // The server owns the pool this returns and deletes it when serving ends.
    m_server->new_task_queue = [] { return new httplib::ThreadPool(workers); };
    // What an upload may be, with room for nothing else: the server refuses
    // more unread (413).
    m_server->set_payload_max_length(platform::ImageCodec::maximumFileBytes);
    // The port again at once after a stop, but never shared with another
    // server listening on it (the library's default would let a second
    // studio take the same port, and the browser reach either).
    m_server->set_socket_options([](socket_t socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    m_server->set_default_headers({ { "X-Content-Type-Options", "nosniff" }, { "Cache-Control", "no-store" }, { "Referrer-Policy", "no-referrer" } });
    route();
}

// Defined here because the unique_ptr needs the complete httplib::Server, which the header only
// declares.
StudioServer::~StudioServer() = default;

int StudioServer::bind(int port)
{
    // Cleared so that the message below does not quote an error left by an earlier call.
    errno = 0;
    // The two calls report differently: one gives the port or a negative number, the other true or
    // false, which becomes the port or -1. isAllowed() compares against m_port, so this has to
    // precede serve().
    m_port = port == 0 ? m_server->bind_to_any_port("127.0.0.1") : (m_server->bind_to_port("127.0.0.1", port) ? port : -1);
    if (m_port <= 0)
        throw VerbError::failure("cannot listen on 127.0.0.1:" + std::to_string(port) + (errno ? std::string(": ") + std::strerror(errno) : std::string()));
    return m_port;
}

void StudioServer::serve()
{
    m_server->listen_after_bind();
}

// A stream of events may be sleeping in waitForState() for up to 10 seconds; stopping the session
// as well wakes it at once.
void StudioServer::stop()
{
    m_server->stop();
}

// The match is exact and includes the port: bound to 8080, "localhost:8080" is accepted and a bare
// "localhost" is not.
bool StudioServer::isAllowed(const std::string& host, const std::string& token) const
{
    std::string port = ":" + std::to_string(m_port);
    bool hostKnown = host == "127.0.0.1" + port || host == "localhost" + port;
    return hostKnown && AccessToken::matches(token, m_token);
}

void StudioServer::route()
{
    using Request = httplib::Request;
    using Response = httplib::Response;
    // Runs ahead of all routes, so none of them checks again. The body is not read yet at this
    // point, so a POST too must carry its token in the URL's query.
    m_server->set_pre_routing_handler([this](const Request& request, Response& response) {
        if (isAllowed(request.get_header_value("Host"), request.get_param_value("token")))
            return httplib::Server::HandlerResponse::Unhandled;
        refuse(response, 403, "refused: open the studio at the address it printed, with its token");
        return httplib::Server::HandlerResponse::Handled;
    });
    // An exception out of a handler ends that request with a 500; what is not a std::exception
    // keeps the general reason.
    m_server->set_exception_handler([](const Request&, Response& response, std::exception_ptr exception) {
        std::string reason = "the request failed";
        try {
            std::rethrow_exception(exception);
        } catch (const std::exception& error) {
            reason += std::string(": ") + error.what();
        } catch (...) {
        }
        refuse(response, 500, reason);
    });

    m_server->Get("/", [](const Request&, Response& response) {
        response.set_content(studioPage(), "text/html; charset=utf-8");
        // default-src also governs fetches and event streams, so the page can reach this server
        // only; inline script and style are let through by name.
        response.set_header("Content-Security-Policy", "default-src 'self'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; img-src 'self' blob:");
    });
    m_server->Get("/api/state", [this](const Request&, Response& response) {
        // State numbers start at 1, so asking for anything past 0 with no timeout answers at once.
        response.set_content(m_session.waitForState(0, std::chrono::milliseconds(0)).json, "application/json");
    });
    m_server->Get("/events", [this](const Request&, Response& response) {
        // The library calls the provider again and again after this handler has returned, so the
        // last number sent lives in a shared_ptr. Starting at 0 makes the first call send the
        // current state without waiting.
        auto sent = std::make_shared<uint64_t>(0);
        response.set_chunked_content_provider("text/event-stream", [this, sent](size_t, httplib::DataSink& sink) {
            // A page is sent the latest state, not each one: after number 4, a wake at 7 sends 7
            // alone. A timeout leaves the number as it was and sends a line starting with a colon,
            // which event streams treat as a comment. The JSON must stay on one line, as a line
            // break would end the data field.
            auto state = m_session.waitForState(*sent, keepAlive);
            if (state.stopped || !sink.is_writable())
                return false;
            std::string event = state.number > *sent ? "event: state\ndata: " + state.json + "\n\n" : ": still here\n\n";
            *sent = state.number;
            return sink.write(event.data(), event.size());
        });
    });
    m_server->Get(R"(/picture/([a-z0-9-]+)\.png)", [this](const Request& request, Response& response) {
        // An unknown name and a picture not rendered yet both end in this 404.
        auto picture = m_session.picture(request.matches[1].str());
        if (!picture)
            return refuse(response, 404, "no such picture yet");
        response.set_content(*picture, "image/png");
    });
    m_server->Get(R"(/theme/(.+))", [this](const Request& request, Response& response) {
        auto file = themeFile(m_session.theme(), request.matches[1].str());
        if (!file)
            return refuse(response, 404, "the theme folder holds no such file");
        auto bytes = platform::FileManager::readRegularHostFile(*file, platform::ImageCodec::maximumFileBytes);
        if (!bytes)
            return refuse(response, 404, "the theme folder holds no such file");
        response.set_content(std::string(bytes->begin(), bytes->end()), contentType(*file));
    });
    m_server->Post("/api/metric", [this](const Request& request, Response& response) {
        answer(response, m_session.setMetric(request.get_param_value("family"), request.get_param_value("key"), request.get_param_value("value")));
    });
    // A parameter left out reads as an empty string, so a request without a value removes the
    // preference.
    m_server->Post("/api/preference", [this](const Request& request, Response& response) {
        answer(response, m_session.setPreference(request.get_param_value("key"), request.get_param_value("value")));
    });
    m_server->Post("/api/guides", [this](const Request& request, Response& response) {
        auto on = request.get_param_value("on");
        if (on != "true" && on != "false")
            return refuse(response, 400, "guides are on=true or on=false");
        m_session.showGuides(on == "true");
        answer(response, std::nullopt);
    });
    m_server->Post("/api/artwork", [this](const Request& request, Response& response) {
        answer(response, m_session.chooseArtwork(request.get_param_value("name")));
    });
    // The body is the image's bytes themselves, not a form with a file in it.
    m_server->Post("/api/upload", [this](const Request& request, Response& response) {
        answer(response, m_session.uploadArtwork(request.body));
    });
}

}
