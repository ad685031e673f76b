#pragma once

#include <juce_core/juce_core.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>

/** A tiny HTTP server on 127.0.0.1 for tests, on a port the system picks. It
    answers every request with the same canned response, one connection at a
    time, on its own thread. Nothing it does blocks for long: every wait is a
    short poll, so it stops promptly when destroyed. */
class LocalHttpServer : private juce::Thread
{
public:
    struct Response
    {
        int status = 200;
        std::string body;
        int delayBeforeAnswerMs = 0;    // wait this long after the request before answering
        bool endlessBody = false;       // stream body bytes (no length) until the client gives up
        bool stallAfterHeaders = false; // send the headers and one body byte, then nothing more
    };

    explicit LocalHttpServer (Response responseToSend)
        : juce::Thread ("LocalHttpServer"), response (std::move (responseToSend))
    {
        listenSocket = ::socket (AF_INET, SOCK_STREAM, 0);
        const int reuse = 1;
        ::setsockopt (listenSocket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof (reuse));

        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        address.sin_port = 0;

        if (::bind (listenSocket, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0
            && ::listen (listenSocket, 4) == 0)
        {
            socklen_t length = sizeof (address);
            ::getsockname (listenSocket, reinterpret_cast<sockaddr*> (&address), &length);
            port = ntohs (address.sin_port);
            startThread();
        }
    }

    ~LocalHttpServer() override
    {
        stopThread (5000);
        ::close (listenSocket);
    }

    bool isListening() const noexcept { return port > 0; }
    int getPort() const noexcept { return port; }
    juce::String getUrl (const juce::String& path = "/version.json") const
    {
        return "http://127.0.0.1:" + juce::String (port) + path;
    }

    /** Requests received so far (their header block read completely). */
    int getNumRequests() const noexcept { return requests.load(); }

    /** A port on 127.0.0.1 that nothing listens on (just released by the system). */
    static int findClosedPort()
    {
        const auto probe = ::socket (AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        ::bind (probe, reinterpret_cast<sockaddr*> (&address), sizeof (address));
        socklen_t length = sizeof (address);
        ::getsockname (probe, reinterpret_cast<sockaddr*> (&address), &length);
        ::close (probe);
        return ntohs (address.sin_port);
    }

private:
    static constexpr int kPollMs = 20;
    static constexpr size_t kMaxEndlessBytes = 64 * 1024 * 1024; // a bound even for "endless"

    void run() override
    {
        while (! threadShouldExit())
        {
            if (! waitForSocket (listenSocket, POLLIN, kPollMs))
                continue;

            const auto client = ::accept (listenSocket, nullptr, nullptr);
            if (client < 0)
                continue;

            if (readRequestHeaders (client))
            {
                ++requests;
                answer (client);
            }
            ::shutdown (client, SHUT_RDWR);
            ::close (client);
        }
    }

    bool waitForSocket (int socket, short events, int timeoutMs) const
    {
        pollfd entry { socket, events, 0 };
        return ::poll (&entry, 1, timeoutMs) > 0;
    }

    bool readRequestHeaders (int client)
    {
        std::string request;
        for (int waitedMs = 0; waitedMs < 5000 && ! threadShouldExit();)
        {
            if (! waitForSocket (client, POLLIN, kPollMs))
            {
                waitedMs += kPollMs;
                continue;
            }

            char buffer[1024];
            const auto received = ::recv (client, buffer, sizeof (buffer), 0);
            if (received <= 0)
                return false;

            request.append (buffer, (size_t) received);
            if (request.find ("\r\n\r\n") != std::string::npos)
                return true;
            if (request.size() > 64 * 1024)
                return false;
        }
        return false;
    }

    bool sendAll (int client, const char* data, size_t size)
    {
        while (size > 0)
        {
            if (threadShouldExit())
                return false;
            if (! waitForSocket (client, POLLOUT, kPollMs))
                continue;

           #ifdef MSG_NOSIGNAL
            const auto sent = ::send (client, data, size, MSG_NOSIGNAL);
           #else
            const auto sent = ::send (client, data, size, 0);
           #endif
            if (sent <= 0)
                return false;
            data += sent;
            size -= (size_t) sent;
        }
        return true;
    }

    bool sendText (int client, const std::string& text) { return sendAll (client, text.data(), text.size()); }

    /** Waits, but gives up as soon as the server is asked to stop. */
    bool pause (int milliseconds)
    {
        return ! wait (milliseconds) || ! threadShouldExit();
    }

    void answer (int client)
    {
        if (response.delayBeforeAnswerMs > 0 && ! pause (response.delayBeforeAnswerMs))
            return;

        std::string head = "HTTP/1.1 " + std::to_string (response.status) + " Canned\r\n"
                           "Content-Type: application/json\r\nConnection: close\r\n";

        if (response.endlessBody)
        {
            if (! sendText (client, head + "\r\n"))
                return;
            const std::string chunk (16 * 1024, ' ');
            for (size_t sent = 0; sent < kMaxEndlessBytes && sendText (client, chunk); sent += chunk.size())
            {
            }
            return;
        }

        head += "Content-Length: " + std::to_string (response.body.size()) + "\r\n\r\n";

        if (response.stallAfterHeaders)
        {
            if (sendText (client, head + response.body.substr (0, 1)))
                while (! threadShouldExit())
                    wait (kPollMs);
            return;
        }

        sendText (client, head + response.body);
    }

    Response response;
    int listenSocket = -1;
    int port = 0;
    std::atomic<int> requests { 0 };
};
