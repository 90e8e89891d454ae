/*
 * Stands in for real playback with a map of graph records keyed by handle. Calls from the code
 * under test look a record up through Find and change or report its fields, while the knobs decide
 * which calls fail. A test drives the other side: End queues an event and posts a notice, and
 * NextEvent hands queued events out one at a time. A separate scope object swaps the global data
 * folder buffer and puts the old contents back when it ends.
 */
#pragma once
// A scripted media backend for the players and the sound table: graphs are
// records that a test can end, fail and inspect; events are delivered as
// the real backend does (an announcement per event).
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/files/data_path.h"
#include "engine/media/media_players.h"

class FakeMedia_c : public EngMediaBackend_c {
  public:
    struct Graph_s {
        EngMediaKind kind = EngMediaKind::Sound;
        std::string path;
        bool rendered = false;
        bool running = false;
        bool ended = false;
        int runs = 0;
        int rewinds = 0;
        int32_t volume = 0;
        // A negative value means no announcement is wanted: End still queues the event but posts
        // nothing.
        int64_t notify = -1;
        std::deque<int> events;
        EngRect_s source, destination;
    };
    std::map<uint32_t, Graph_s> graphs;
    // Handles start at 1 because CreateGraph returns 0 for failure, and a released handle is not
    // given out again.
    uint32_t nextHandle = 1;
    int created = 0;
    // Knobs.
    bool createOk = true;
    bool rendererOk = true;
    bool controlOk = true;
    bool runOk = true;
    bool seekable = true;
    int renderResult = 0;          // 0 complete, 1 partly, negative failure
    std::set<std::string> missing; // paths that fail to render
    int videoWidth = 640, videoHeight = 480;
    bool announce = true; // post an announcement per event

    uint32_t CreateGraph(EngMediaKind kind) override {
        if (!createOk) return 0;
        const uint32_t h = nextHandle++;
        graphs[h].kind = kind;
        ++created;
        return h;
    }
    // Gives null for an unknown or released handle, which the callers turn into a failure or no
    // effect. The pointer stays good while other graphs come and go, as map nodes do not move, but
    // dies with the Release of its own graph.
    Graph_s* Find(uint32_t h) {
        auto f = graphs.find(h);
        return f == graphs.end() ? nullptr : &f->second;
    }
    int Render(uint32_t h, const std::string& path) override {
        Graph_s* g = Find(h);
        if (g == nullptr) return -1;
        // Kept before the failure check, so a test can see which path was tried even when it is
        // listed in missing.
        g->path = path;
        if (missing.count(path) != 0) return -1;
        g->rendered = renderResult >= 0;
        return renderResult;
    }
    bool AddVideoRenderer(uint32_t h) override { return rendererOk && Find(h) != nullptr; }
    bool VideoSize(uint32_t, int& w, int& hgt) override {
        w = videoWidth;
        hgt = videoHeight;
        return true;
    }
    void SetVideoPosition(uint32_t h, const EngRect_s& s, const EngRect_s& d) override {
        if (Graph_s* g = Find(h)) {
            g->source = s;
            g->destination = d;
        }
    }
    bool HasControl(uint32_t h) override { return controlOk && Find(h) != nullptr; }
    bool HasAudio(uint32_t h) override { return Find(h) != nullptr; }
    bool Run(uint32_t h) override {
        Graph_s* g = Find(h);
        if (g == nullptr || !runOk) return false;
        g->running = true;
        // A new run starts afresh: Positions reports 10 of 100 again after an earlier End had put
        // it at 100.
        g->ended = false;
        ++g->runs;
        return true;
    }
    void Pause(uint32_t h) override {
        if (Graph_s* g = Find(h)) g->running = false;
    }
    void Stop(uint32_t h) override {
        if (Graph_s* g = Find(h)) g->running = false;
    }
    bool Positions(uint32_t h, int64_t& cur, int64_t& stop) override {
        Graph_s* g = Find(h);
        if (g == nullptr || !seekable) return false;
        stop = 100;
        cur = g->ended ? 100 : 10;
        return true;
    }
    // The position asked for is not kept; a call on a known graph counts as a rewind, whatever
    // seekable says.
    bool SetPosition(uint32_t h, int64_t) override {
        Graph_s* g = Find(h);
        if (g == nullptr) return false;
        g->ended = false;
        ++g->rewinds;
        return true;
    }
    bool SetVolume(uint32_t h, int32_t v) override {
        Graph_s* g = Find(h);
        if (g == nullptr) return false;
        g->volume = v;
        return true;
    }
    bool GetVolume(uint32_t h, int32_t& v) override {
        Graph_s* g = Find(h);
        if (g == nullptr) return false;
        v = g->volume;
        return true;
    }
    bool SetNotify(uint32_t h, int64_t p) override {
        Graph_s* g = Find(h);
        if (g == nullptr) return false;
        g->notify = p;
        return true;
    }
    void ClearNotify(uint32_t h) override {
        if (Graph_s* g = Find(h)) g->notify = -1;
    }
    bool NextEvent(uint32_t h, int& code) override {
        Graph_s* g = Find(h);
        if (g == nullptr || g->events.empty()) return false;
        code = g->events.front();
        g->events.pop_front();
        return true;
    }
    void Release(uint32_t h) override { graphs.erase(h); }

    // The graph reaches its end and reports completion (or another event).
    void End(uint32_t h, int code = kEngMediaComplete) {
        Graph_s* g = Find(h);
        if (g == nullptr) return;
        g->running = false;
        if (code == kEngMediaComplete) g->ended = true;
        // Queued before the notice goes out, so whoever answers the notice finds the event through
        // NextEvent. A code other than completion stops the graph but leaves ended as it was.
        g->events.push_back(code);
        if (announce && g->notify >= 0) EngPostMediaNotice(g->notify);
    }
    int Running() const {
        int n = 0;
        for (const auto& [h, g] : graphs)
            n += g.running ? 1 : 0;
        return n;
    }
};

// Points the data folder at a test folder for the life of the object.
class WideDataBaseScope_c {
  public:
    explicit WideDataBaseScope_c(const std::u16string& base) {
        std::memcpy(saved_, gDataBase, sizeof saved_);
        // Clearing the whole buffer and copying at most kEngPathChars - 1 characters leaves a
        // closing zero; a longer base is cut short.
        std::memset(gDataBase, 0, sizeof gDataBase);
        const size_t n = base.size() < size_t(kEngPathChars - 1) ? base.size() : size_t(kEngPathChars - 1);
        std::memcpy(gDataBase, base.data(), n * sizeof(char16_t));
    }
    ~WideDataBaseScope_c() { std::memcpy(gDataBase, saved_, sizeof saved_); }

  private:
    char16_t saved_[kEngPathChars];
};
