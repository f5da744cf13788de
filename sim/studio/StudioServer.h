#pragma once

#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace sim::studio {

class StudioSession;

// The studio's HTTP side, on the loopback interface only. It answers only
// requests that name it as the browser reached it (Host 127.0.0.1:PORT or
// localhost:PORT, so a page of another site that rebinds its name to this
// address is refused) and that carry the token; it serves the page, the
// session's state as server-sent events, its six pictures and the files of
// the theme folder, and takes the edits. A bad request gets its reason and
// changes nothing; the server goes on.
class StudioServer {
public:
    StudioServer(StudioSession&, std::string token);
    ~StudioServer();
    StudioServer(const StudioServer&) = delete;
    StudioServer& operator=(const StudioServer&) = delete;

    // Binds 127.0.0.1:`port` (0: one the system picks) and answers the port;
    // throws a VerbError when it cannot.
    int bind(int port);
    // Serves until stop().
    void serve();
    void stop();

private:
    void route();
    bool isAllowed(const std::string& host, const std::string& token) const;

    StudioSession& m_session;
    std::string m_token;
    int m_port = 0;
    std::unique_ptr<httplib::Server> m_server;
};

}
