// orvane-net-driver: one player's side of the server traffic for the flow
// runner. It links the request queue alone and keeps one queue (and the
// process-wide cookie jar) for its whole run, reading one command a line:
//   get URL OUTFILE
//   post HOST PATH INFILE OUTFILE
//   quit
// and answering each with "result ID HASDATA SIZE" once its reply is in; the
// reply bytes go to OUTFILE. Nothing of the exchange itself is printed.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server/net/net_queue.h"

namespace {

bool WaitResult(NetResult_s& result) {
    for (int i = 0; i < 6000; ++i) { // one minute
        if (TakeNetResult(1, result)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

bool WriteFile(const std::string& path, const NetResult_s& result) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (result.data) out.write(reinterpret_cast<const char*>(result.data), result.size);
    return bool(out.flush());
}

} // namespace

int main(int argc, char** argv) {
    NetQueueOptions_s options;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i];
        if (key == "--ca")
            options.caFile = argv[i + 1];
        else {
            std::fprintf(stderr, "orvane-net-driver: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    SetNetQueueOptions(options);
    StartNetQueue();
    int32_t nextId = 0;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string verb, a, b, c, out;
        words >> verb;
        bool queued = false;
        int32_t id = nextId++;
        if (verb == "quit") break;
        if (verb == "get" && (words >> a >> out)) {
            queued = QueueGetRequest(1, a.c_str(), id);
        } else if (verb == "post" && (words >> a >> b >> c >> out)) {
            std::ifstream in(c, std::ios::binary);
            std::string body((std::istreambuf_iterator<char>(in)), {});
            if (in.bad() || !in.is_open()) {
                std::printf("error cannot read %s\n", c.c_str());
                std::fflush(stdout);
                continue;
            }
            queued = QueuePostRequest(body.data(), uint32_t(body.size()), 1, a.c_str(), b.c_str(), id);
        } else {
            std::printf("error bad command\n");
            std::fflush(stdout);
            continue;
        }
        NetResult_s result;
        if (!queued || !WaitResult(result)) {
            std::printf("error not sent\n");
        } else {
            bool written = WriteFile(out, result);
            std::printf("result %d %d %d%s\n", result.requestId, result.data ? 1 : 0, result.size,
                        written ? "" : " unwritten");
            FreeNetResult(result);
        }
        std::fflush(stdout);
    }
    StopNetQueue(5000);
    return 0;
}
