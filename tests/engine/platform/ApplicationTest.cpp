/*
 * Tests the process-wide Application functions: opening URLs, quitting, termination signals and
 * network reachability. URLs go through a replaceable opener, so the tests see what would be
 * opened without opening it. Quitting runs registered hooks once, whether it is asked for in code
 * or by a signal that HandleSignals picks up later. The reachability probe is run against real
 * interfaces in a forked child with its own network namespace, which reports back through its exit
 * code. The fixture resets Application around each test because its state outlives any one of
 * them.
 */
#include "engine/platform/Application.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"

namespace engine::test {
namespace {

// Resetting on both sides keeps hooks, openers and quit requests from leaking in from an earlier
// test or out to a later one.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { Application::Reset(); }
    void TearDown() override { Application::Reset(); }
};

struct URLCase {
    const char* url;
    bool allowed;
};

class OpenURLTest : public ApplicationTest, public ::testing::WithParamInterface<URLCase> {};

TEST_P(OpenURLTest, OnlyAllowedURLsReachTheOpener) {
    const URLCase& c = GetParam();
    std::vector<std::string> opened;
    // The opener records its calls and always succeeds, so a false result can only come from the
    // URL check.
    Application::SetURLOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    LogCapture log;

    const bool result = Application::OpenURL(c.url);

    EXPECT_EQ(result, c.allowed);
    if (c.allowed) {
        EXPECT_EQ(opened, std::vector<std::string>{c.url});
        EXPECT_TRUE(log.Contains(std::string("Opening URL ") + c.url));
    } else {
        EXPECT_TRUE(opened.empty());
        // A refusal is one warning on one line, even for the URL that contains a line break;
        // copied as it is, that URL would split the log entry in two.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        EXPECT_TRUE(log.Lines()[0].text.starts_with("Refused to open URL "));
        EXPECT_EQ(log.Lines()[0].text.find('\n'), std::string::npos);
    }
}

// Accepted and refused forms stand close together so that each rule is pinned at its edge: port
// 65535 passes while 65536 and 0 do not, and an app id needs a dot with a letter starting each
// part. Schemes match in either case. The look-alike URL is written as two literals because the e
// of the second would otherwise be read as part of the hex escape before it.
INSTANTIATE_TEST_SUITE_P(
    Platform, OpenURLTest,
    ::testing::Values(
        URLCase{"http://example.com", true},
        URLCase{"https://example.com/privacy?lang=en#top", true},
        URLCase{"market://details?id=com.example.longshot", true},
        URLCase{"HTTP://ok.example.com", true}, URLCase{"hTtPs://ok.example.com", true},
        URLCase{"https://user@example.com:8443/path", true}, URLCase{"https://[::1]:8080/", true},
        URLCase{"file:///etc/passwd", false}, URLCase{"javascript:alert(1)", false},
        URLCase{"ftp://example.com/file", false}, URLCase{"data:text/html,hi", false},
        URLCase{"http://x; rm -rf ~", false}, URLCase{" http://example.com", false},
        URLCase{"http://example.com ", false}, URLCase{"", false},
        URLCase{"http://exa\nmple.com", false}, URLCase{"http://example.com/\x7f", false},
        URLCase{"http://", false}, URLCase{"http:///path", false}, URLCase{"https://:443/", false},
        URLCase{"https://user@/", false}, URLCase{"https://[]/", false},
        URLCase{"http:example.com", false}, URLCase{"example.com", false},
        URLCase{"://example.com", false}, URLCase{"1http://example.com", false},
        URLCase{"httpx://example.com", false}, URLCase{"market:", false},
        URLCase{"market://", false},
        // Market links name one app's page and nothing else.
        URLCase{"market://details?id=com.example_2.longshot", true},
        URLCase{"market:javascript:alert(1)", false}, URLCase{"market:--help", false},
        URLCase{"market://search?q=longshot", false}, URLCase{"market://details?id=", false},
        URLCase{"market://details?id=longshot", false},
        URLCase{"market://details?id=com.example.", false},
        URLCase{"market://details?id=com.1example", false},
        URLCase{"market://details?id=com.example&url=file:///etc", false},
        URLCase{"market://details?id=com.example;x", false},
        // Hosts and ports are read strictly.
        URLCase{"https://example.com:65535/", true}, URLCase{"https://192.0.2.7:1/", true},
        URLCase{"https://[2001:db8::7]/a", true}, URLCase{"https://example.com./", false},
        URLCase{"https://-oProxyCommand=id/", false}, URLCase{"http://-x.example.com", false},
        URLCase{"http://x-.example.com", false}, URLCase{"http://exa_mple.com", false},
        URLCase{"http://a..b/", false}, URLCase{"https://[::1]x/", false},
        URLCase{"https://[::1]x:80/", false}, URLCase{"https://[::g]/", false},
        URLCase{"https://[example.com]/", false}, URLCase{"https://example.com:65536/", false},
        URLCase{"https://example.com:0/", false},
        URLCase{"https://example.com:99999999999/", false}, URLCase{"https://example.com:/", false},
        URLCase{"https://example.com:8a/", false}, URLCase{"https://example.com:-1/", false},
        URLCase{"https://a:1:2/", false}, URLCase{"https://user@-oX/", false},
        // Only ASCII: look-alike separators and broken UTF-8 stay out.
        URLCase{"https://example.com\xef\xbc\x8f"
                "evil.com",
                false},
        URLCase{"https://ex\xc3\xa4mple.com/", false}, URLCase{"https://example.com/\xc3", false},
        URLCase{"https://example.com/\xff\xfe", false}));

TEST_F(ApplicationTest, URLsAreRefusedPastTwoKilobytesAndLoggedShort) {
    Application::SetURLOpener([](const std::string&) { return true; });
    const std::string base = "https://example.com/";
    LogCapture log;

    // The limit counts the whole URL: base is 20 bytes, so 2028 more make exactly 2048, which
    // passes, and one more is refused.
    EXPECT_TRUE(Application::OpenURL(base + std::string(2048 - base.size(), 'a')));
    EXPECT_FALSE(Application::OpenURL(base + std::string(2049 - base.size(), 'a')));
    EXPECT_FALSE(Application::OpenURL(base + std::string(5 << 20, 'a')));
    // Refused for its scheme, with escape characters as filler: they must not reach the log
    // unchanged, where a terminal would act on them.
    EXPECT_FALSE(Application::OpenURL("javascript:" + std::string(300, '\x1b')));

    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[0].text.starts_with("Opening URL "));
    // One bound for accepted and refused URLs alike: even the 5 MB one may leave only a short
    // line.
    for (const auto& line : lines) EXPECT_LE(line.text.size(), 320u) << line.text.substr(0, 80);
    EXPECT_NE(lines[1].text.find("longer than 2048 bytes"), std::string::npos);
    // The true size is still reported although the text is cut: 5 x 1048576 + 20 = 5242900.
    EXPECT_NE(lines[2].text.find("(5242900 bytes)"), std::string::npos) << lines[2].text;
    EXPECT_EQ(lines[3].text.find('\x1b'), std::string::npos);
}

TEST_F(ApplicationTest, AFailingOpenerIsReportedAsAFailure) {
    // The URL itself is acceptable, so the false has to come from the opener and be passed on.
    Application::SetURLOpener([](const std::string&) { return false; });
    EXPECT_FALSE(Application::OpenURL("https://example.com"));
}

TEST_F(ApplicationTest, QuitHooksRunOnceInOrder) {
    std::vector<int> ran;
    Application::AddQuitHook([&] { ran.push_back(1); });
    // The returned id is what RemoveQuitHook takes; removing the hook must not disturb the order
    // of the others.
    const int removed = Application::AddQuitHook([&] { ran.push_back(2); });
    Application::AddQuitHook([&] {
        ran.push_back(3);
        // A hook may ask to quit again while hooks are running. That must neither start them over
        // nor stop the ones still to come, so 4 follows 3.
        Application::Quit();
    });
    Application::AddQuitHook([&] { ran.push_back(4); });
    Application::RemoveQuitHook(removed);
    EXPECT_FALSE(Application::IsQuitRequested());

    Application::Quit();
    // A second request after the hooks have run is ignored; otherwise ran would hold its values
    // twice.
    Application::Quit();

    EXPECT_TRUE(Application::IsQuitRequested());
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 4}));
}

struct SignalCase {
    int signal;
    const char* logged;
};

class TerminationSignalTest : public ApplicationTest,
                              public ::testing::WithParamInterface<SignalCase> {};

// The signal only marks the request; the loop quits at its next check, with the hooks run once.
TEST_P(TerminationSignalTest, BecomesAQuitAtTheNextCheck) {
    int hooksRun = 0;
    Application::AddQuitHook([&] { ++hooksRun; });
    // This must come before raise: without a handler, the default action of either signal ends the
    // test process.
    Application::CatchTerminationSignals();
    LogCapture log;

    ASSERT_EQ(std::raise(GetParam().signal), 0);
    // The handler has already run by the time raise returns, yet no quit may show before the
    // loop's own check.
    EXPECT_FALSE(Application::IsQuitRequested());
    EXPECT_TRUE(Application::HandleSignals());
    // The first check used up the request, so the second finds nothing and the hook count stays at
    // 1.
    EXPECT_FALSE(Application::HandleSignals());

    EXPECT_TRUE(Application::IsQuitRequested());
    EXPECT_EQ(hooksRun, 1);
    EXPECT_TRUE(log.Contains(GetParam().logged));
}

INSTANTIATE_TEST_SUITE_P(Platform, TerminationSignalTest,
                         ::testing::Values(SignalCase{SIGTERM, "Quitting on SIGTERM"},
                                           SignalCase{SIGINT, "Quitting on SIGINT"}));

TEST_F(ApplicationTest, ReachabilityOverrideWins) {
    for (const auto value :
         {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
          NetworkReachability::ReachableViaLocalAreaNetwork}) {
        // The override replaces whatever the probe would find, so the result does not depend on
        // the machine's own network.
        Application::SetReachabilityOverride(value);
        EXPECT_EQ(Application::internetReachability(), value);
    }
}

// Exit code of the forked child when the network cannot be prepared, kept apart from 0 for the
// expected answer and 1 for a wrong one.
constexpr int kCannotSetUp = 2;

// Sets the interface's flags to exactly those given and returns false if the system refuses. The
// socket carries no traffic; it is only a handle for the ioctl.
bool SetFlags(const char* name, short flags) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ifreq request{};
    // Copying at most IFNAMSIZ - 1 bytes into the zeroed request keeps the name terminated.
    std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
    request.ifr_flags = flags;
    const bool done = fd >= 0 && ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    if (fd >= 0) close(fd);
    return done;
}

bool SetAddress(const char* name, const char* address) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
    // The request holds a generic sockaddr, which is filled in here as its IPv4 form; the address
    // is given as dotted text.
    auto* in = reinterpret_cast<sockaddr_in*>(&request.ifr_addr);
    in->sin_family = AF_INET;
    inet_pton(AF_INET, address, &in->sin_addr);
    const bool done = fd >= 0 && ioctl(fd, SIOCSIFADDR, &request) == 0;
    if (fd >= 0) close(fd);
    return done;
}

// A tun device stands in for a network card; it is running while its descriptor is open.
bool AddInterface(const char* name, const char* address) {
    const int fd = open("/dev/net/tun", O_RDWR);
    ifreq request{};
    std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
    // IFF_TUN asks for a device at the IP level, and IFF_NO_PI leaves out the extra header before
    // each packet.
    request.ifr_flags = IFF_TUN | IFF_NO_PI;
    // The order matters: TUNSETIFF creates the interface, and only then can it get an address and
    // be brought up. The descriptor stays open on purpose, as closing it would take the interface
    // away before the probe; the end of the child closes it.
    return fd >= 0 && ioctl(fd, TUNSETIFF, &request) == 0 && SetAddress(name, address) &&
           SetFlags(name, IFF_UP);
}

struct NetworkCase {
    const char* name;
    const char* address;  // of an added interface; none: loopback only
    NetworkReachability expected;
};

class ReachabilityProbeTest : public ApplicationTest,
                              public ::testing::WithParamInterface<NetworkCase> {};

// Each case runs in a network namespace of its own, which starts with only a loopback interface.
TEST_P(ReachabilityProbeTest, SeesOnlyRealNetworks) {
    const NetworkCase& c = GetParam();
    // unshare changes the process that calls it, so a child does it; the tests that follow keep
    // the normal network.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Loopback starts out down in a new namespace. It is brought up so that the probe has a
        // running interface which it must not count as a network.
        if (unshare(CLONE_NEWNET) != 0 || !SetFlags("lo", IFF_UP)) _exit(kCannotSetUp);
        if (c.address && !AddInterface("probe0", c.address)) _exit(kCannotSetUp);
        // _exit skips exit handlers and the flushing of buffers copied from the parent, so the
        // child cannot repeat the test program's output or cleanup.
        _exit(Application::internetReachability() == c.expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code to read, so that counts as a failure.
    ASSERT_TRUE(WIFEXITED(status));
    // Making a namespace or a tun device needs rights that many machines do not give, so such a
    // setup failure skips the test.
    if (WEXITSTATUS(status) == kCannotSetUp) GTEST_SKIP() << "cannot make a network namespace";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A running interface is not enough: a 169.254 address, which is valid only on its own link, must
// count as no network. Any other kind of address on the same device gives the local area result.
// The names become part of the test names, so they contain only letters.
INSTANTIATE_TEST_SUITE_P(
    Platform, ReachabilityProbeTest,
    ::testing::Values(
        NetworkCase{"LoopbackOnly", nullptr, NetworkReachability::NotReachable},
        NetworkCase{"LinkLocalOnly", "169.254.7.7", NetworkReachability::NotReachable},
        NetworkCase{"Routable", "192.0.2.77", NetworkReachability::ReachableViaLocalAreaNetwork}),
    [](const ::testing::TestParamInfo<NetworkCase>& info) { return info.param.name; });

}  // namespace
}  // namespace engine::test
