// SPDX-License-Identifier: MIT
#include "tests/app/PrivateDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace pagetally::apptest {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Starts `argv` with DISPLAY and HOME set and its output discarded; its process id.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& display,
            const std::string& home, int keepOpen = -1) {
  // The parent, or a failed fork with -1, leaves here; the rest runs in the child alone and ends
  // in execvp or _exit, so the child does not return into the test.
  const pid_t child = fork();
  if (child != 0) return child;
  // An empty `display` leaves the variable as inherited, which is what the server's own start
  // uses, since its number is not known yet.
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  setenv("HOME", home.c_str(), 1);
  const int null = open("/dev/null", O_RDWR);
  dup2(null, 0);
  dup2(null, 1);
  dup2(null, 2);
  // Drops descriptors inherited from the test, such as its end of a pipe or its X connection, so
  // that the child does not hold them open. `keepOpen` is spared for a program that has to write
  // to it.
  for (int fd = 3; fd < 256; ++fd) {
    if (fd != keepOpen) close(fd);
  }
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  // Reached when execvp fails. _exit skips the exit handlers and buffered output that the child
  // copied from the test process; 127 is what a shell gives for a command it can't find.
  _exit(127);
}

// Asks with SIGTERM, polls for up to 10 s, then uses SIGKILL and a blocking wait, so the process
// is also reaped. The pid is taken by reference and set to -1, which turns a second call into a
// no-op: EndServer followed by the destructor relies on that.
void EndProcess(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  const auto end = Clock::now() + 10s;
  // Zero means the child still runs; its pid (now reaped) or -1 (nothing to wait for) ends the
  // loop.
  while (waitpid(pid, nullptr, WNOHANG) == 0) {
    if (Clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(10ms);
  }
  pid = -1;
}

// xcb hands out replies allocated with malloc, so they have to go back through free and not
// delete. A null reply is fine, as unique_ptr skips the deleter then.
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <class Reply>
ReplyPtr<Reply> Own(Reply* reply) {
  return {reply, &std::free};
}

// The 0 is only_if_exists: the server makes the atom when nobody has used the name yet, so
// XCB_ATOM_NONE comes back just when the request itself failed. Each call is a round trip to the
// server.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const auto reply = Own(xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The property's bytes, empty when the window has none.
std::string Property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
  // The length is counted in 4-byte units, so 1024 reads at most 4096 bytes and a longer property
  // is cut there.
  const auto reply = Own(xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
      nullptr));
  if (!reply) return {};
  return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

// Polls `done` every 50 ms for up to 30 s.
bool WaitUntil(const std::function<bool()>& done) {
  const auto end = Clock::now() + 30s;
  // The condition is tested before the clock, so it gets at least one try, and another after the
  // last sleep even if the deadline passed meanwhile.
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

}  // namespace

PrivateDisplay::PrivateDisplay(bool withWindowManager, int dpi) {
  // The order matters: the window manager needs the display name and the connection that
  // StartServer sets, and && skips it when the server failed.
  ready_ = StartServer(dpi) && (!withWindowManager || StartWindowManager());
}

PrivateDisplay::~PrivateDisplay() {
  // The window manager goes first, while its server still runs; the connection is closed before
  // the server it leads to is ended.
  EndProcess(windowManager_);
  if (connection_ != nullptr) xcb_disconnect(connection_);
  EndProcess(server_);
}

bool PrivateDisplay::StartServer(int dpi) {
  int ends[2];
  if (pipe(ends) != 0) return false;
  // The server gets the pipe's write end by number. The number holds in the child because fork
  // copies the descriptors and Spawn leaves this one open.
  server_ = Spawn({"Xvfb", "-displayfd", std::to_string(ends[1]), "-screen", "0", "1024x768x24",
                   "-nolisten", "tcp"},
                  "", home_.root(), ends[1]);
  // With the test's own copy closed, the server holds the last write end, so its early death shows
  // as end of file instead of a 30 s wait.
  close(ends[1]);
  // The server writes its display number once it takes connections.
  std::string number;
  // Reading stops at the newline, at end of file, on an error or after 30 s without a byte. "7\n"
  // gives the number "7" and the display name ":7".
  pollfd readable{ends[0], POLLIN, 0};
  char c = 0;
  while (poll(&readable, 1, 30000) == 1 && read(ends[0], &c, 1) == 1 && c != '\n') number += c;
  close(ends[0]);
  if (number.empty()) return false;
  name_ = ":" + number;
  connection_ = xcb_connect(name_.c_str(), nullptr);
  // xcb_connect returns an object even when it fails, so the error has to be asked for; the
  // destructor disconnects that object too.
  if (xcb_connection_has_error(connection_) != 0) return false;
  root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  // As xrdb leaves it; this connection stays open, so the server keeps it.
  const std::string resources = "Xft.dpi:\t" + std::to_string(dpi) + "\n";
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, XCB_ATOM_RESOURCE_MANAGER,
                      XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(resources.size()),
                      resources.data());
  // xcb queues requests, so without the flush a program started next could read the resources
  // before they are set.
  xcb_flush(connection_);
  return true;
}

bool PrivateDisplay::StartWindowManager() {
  windowManager_ = Spawn({"openbox"}, name_, home_.root());
  // By convention a window manager sets this property on the root window once it has taken charge.
  // If openbox can't be started, the property stays absent and the wait runs its full 30 s before
  // failing.
  const xcb_atom_t check = Atom(connection_, "_NET_SUPPORTING_WM_CHECK");
  return WaitUntil([&] { return !Property(connection_, root_, check).empty(); });
}

std::optional<Placement> PrivateDisplay::Place(xcb_window_t window) {
  // Maps the window's own (0, 0) to the root. The position in the geometry reply would not do, as
  // it is relative to the parent, which may be a frame.
  const auto translated = Own(xcb_translate_coordinates_reply(
      connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr));
  if (!translated) return std::nullopt;
  // The frame starts out equal to the client area and is moved by the frame's extents below when
  // there is a window manager.
  Placement placement{translated->dst_x, translated->dst_y, translated->dst_x, translated->dst_y};
  const auto geometry =
      Own(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
  if (geometry) {
    placement.width = geometry->width;
    placement.height = geometry->height;
  }
  // flags, x, y, width, height, min width and height, max width and height, ...
  const std::string hints = Property(connection_, window, XCB_ATOM_WM_NORMAL_HINTS);
  // Nine words, 36 bytes, reach as far as the maximum height. A missing or shorter property leaves
  // the four limits at 0.
  if (hints.size() >= 9 * sizeof(std::uint32_t)) {
    std::uint32_t words[9];
    std::memcpy(words, hints.data(), sizeof words);
    // Flag bits of WM_NORMAL_HINTS: a size in the property counts only when its bit is set.
    constexpr std::uint32_t kMinSize = 16, kMaxSize = 32;
    if (words[0] & kMinSize) {
      placement.minWidth = static_cast<int>(words[5]);
      placement.minHeight = static_cast<int>(words[6]);
    }
    if (words[0] & kMaxSize) {
      placement.maxWidth = static_cast<int>(words[7]);
      placement.maxHeight = static_cast<int>(words[8]);
    }
  }
  const std::string actions =
      Property(connection_, window, Atom(connection_, "_NET_WM_ALLOWED_ACTIONS"));
  // The property is a packed list of atoms, so 12 bytes are three actions; a trailing partial atom
  // would be passed over.
  for (std::size_t at = 0; at + sizeof(xcb_atom_t) <= actions.size(); at += sizeof(xcb_atom_t)) {
    xcb_atom_t action;
    std::memcpy(&action, actions.data() + at, sizeof action);
    if (action == Atom(connection_, "_NET_WM_ACTION_MAXIMIZE_HORZ") ||
        action == Atom(connection_, "_NET_WM_ACTION_MAXIMIZE_VERT")) {
      placement.canMaximize = true;
    }
    if (action == Atom(connection_, "_NET_WM_ACTION_RESIZE")) placement.canResize = true;
  }
  if (windowManager_ > 0) {
    // left, right, top, bottom
    const std::string extents =
        Property(connection_, window, Atom(connection_, "_NET_FRAME_EXTENTS"));
    // No extents yet means that the window is not framed yet. Giving no placement makes
    // WaitForWindow start its count again. With a client at (101, 120) and extents 1, 1, 20, 5 the
    // frame is at (100, 100).
    if (extents.size() != 4 * sizeof(std::uint32_t)) return std::nullopt;
    std::uint32_t sides[4];
    std::memcpy(sides, extents.data(), sizeof sides);
    placement.frameX -= static_cast<int>(sides[0]);
    placement.frameY -= static_cast<int>(sides[2]);
  }
  return placement;
}

std::optional<Placement> PrivateDisplay::WaitForWindow(const std::string& title) {
  const xcb_atom_t netName = Atom(connection_, "_NET_WM_NAME");
  // Depth first through the tree: under a window manager the client sits inside its frame.
  const std::function<xcb_window_t(xcb_window_t)> find = [&](xcb_window_t parent) {
    const auto tree =
        Own(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, parent), nullptr));
    // Windows can vanish between two requests, so a failed reply counts as nothing found and the
    // next poll searches again.
    if (!tree) return xcb_window_t{0};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
      const xcb_window_t child = children[i];
      const auto attributes = Own(xcb_get_window_attributes_reply(
          connection_, xcb_get_window_attributes(connection_, child), nullptr));
      // A window that is not viewable is skipped with its whole subtree, since nothing inside it
      // can be on the screen.
      if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
      // A window's own title is tested before its children, so the outermost match on a branch
      // wins.
      if (Property(connection_, child, netName).starts_with(title)) return child;
      if (const xcb_window_t inside = find(child)) return inside;
    }
    return xcb_window_t{0};
  };
  std::optional<Placement> last;
  int steady = 0;
  const bool settled = WaitUntil([&] {
    const xcb_window_t window = find(root_);
    const std::optional<Placement> now = window != 0 ? Place(window) : std::nullopt;
    // Needs two placements in a row with the same client and frame corners; a poll without a
    // placement breaks the run. Size is not compared.
    const bool same = now && last && now->frameX == last->frameX && now->frameY == last->frameY &&
                      now->clientX == last->clientX && now->clientY == last->clientY;
    steady = same ? steady + 1 : 0;
    last = now;
    // Ten equal comparisons take eleven placements in a row, 50 ms or more apart.
    return steady >= 10;  // half a second without a move
  });
  return settled ? last : std::nullopt;
}

// Clearing connection_ keeps the destructor from disconnecting twice. The window manager's pid is
// kept, so the destructor still reaps it.
void PrivateDisplay::EndServer() {
  if (connection_ != nullptr) {
    xcb_disconnect(connection_);
    connection_ = nullptr;
  }
  EndProcess(server_);
}

}  // namespace pagetally::apptest
