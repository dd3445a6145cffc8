/*
 * Exercises the web request classes end to end against HTTP servers running in the same process on
 * loopback ports. The fixture registers its routes and starts the server. A test then builds a
 * request, sends it and drives the static WebRequestPump until the request is done, and checks
 * both the client's view (result, status, text, headers) and what the server recorded. Servers
 * that stay silent, send malformed replies or present a self-signed certificate supply the failure
 * cases. The pump is shared by the whole process, so the fixture aborts whatever is still in
 * flight after each of its tests. A derived fixture adds a scratch directory for the download
 * handlers.
 */
#include "engine/web/web_request.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "engine/text/ascii_case.h"
#include "engine/web/download_handler_asset_bundle.h"
#include "engine/web/download_handler_audio_clip.h"
#include "engine/web/download_handler_file.h"
#include "engine/web/download_handler_texture.h"
#include "engine/web/web_request_pump.h"
#include "tests/support/loopback_server.h"
#include "tests/support/web_test_png.h"

namespace engine {
namespace {

using testsupport::LoopbackServer;

// Copies by range rather than through a C string, so zero bytes survive, as the RIFF comparison
// further down requires.
std::string ToText(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Echoes what arrived: "<method> <content type>|<body>".
void Echo(const httplib::Request& req, httplib::Response& res) {
  // A missing Content-Type reads as an empty string, which is why a plain GET comes back as "GET
  // |" and a typed PUT of "raw" as "PUT application/octet-stream|raw".
  res.set_content(req.method + " " + req.get_header_value("Content-Type") + "|" + req.body,
                  "text/plain");
}

class WebRequestTest : public ::testing::Test {
 protected:
  // Routes are registered before Start() so that the serving thread finds them complete.
  void SetUp() override {
    auto& s = server_.Server();
    s.Get("/echo", Echo);
    s.Post("/echo", Echo);
    s.Put("/echo", Echo);
    s.Patch("/echo", Echo);
    s.Delete("/echo", Echo);
    s.Options("/echo", Echo);
    // Returns one request header in a reply header and another in the body, so a single round trip
    // tests both directions. API-Token "key-1" comes back as X-Reply-Token "r-key-1".
    s.Get("/headers", [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("X-Reply-Token", "r-" + req.get_header_value("API-Token"));
      res.set_content(req.get_header_value("Authorization"), "text/plain");
    });
    // The digits in the path choose the status: /status/404 answers 404 with the text "body of
    // 404".
    s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      res.set_content("body of " + std::string(req.matches[1]), "text/plain");
    });
    s.Get("/bom", [](const httplib::Request&, httplib::Response& res) {
      // The first three bytes are the UTF-8 byte order mark. The hex escape ends at 'h' because
      // that is no hex digit; a text starting with a to f would be swallowed into the escape.
      res.set_content("\xEF\xBB\xBFhello", "text/plain; charset=utf-8");
    });
    s.Get("/png", [](const httplib::Request&, httplib::Response& res) {
      auto png = testsupport::MakeTestPng(5, 4);
      res.set_content(std::string(png.begin(), png.end()), "image/png");
    });
    s.Get("/truncated", [](const httplib::Request&, httplib::Response& res) {
      // Promises 100 bytes, sends 10, then drops the connection.
      res.set_content_provider(100, "text/plain",
                               [](std::size_t, std::size_t, httplib::DataSink& sink) {
                                 sink.write("0123456789", 10);
                                 return false;
                               });
    });
    // This reply is built in full beforehand and so announces its length, unlike the chunked
    // route, where a client learns the size only by counting.
    s.Get(R"(/big/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
    });
    s.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      std::size_t total = std::stoul(req.matches[1]);
      res.set_chunked_content_provider(
          "text/plain", [total](std::size_t offset, httplib::DataSink& sink) {
            // The provider is called again with a growing offset. For a total of 5000 it writes
            // 1000 bytes at offsets 0 to 4000, and the call at offset 5000 ends the reply through
            // done().
            if (offset >= total) {
              sink.done();
              return true;
            }
            // The last piece shrinks to what is left, so totals that are no multiple of 1000 still
            // come out exact.
            std::string piece(std::min<std::size_t>(1000, total - offset), 'y');
            sink.write(piece.data(), piece.size());
            return true;
          });
    });
    s.Get("/redirect",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/echo"); });
    s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/hostname");
    });
    // A fatal failure here makes the framework skip the test body, so no test runs against a
    // server without a port.
    ASSERT_GT(server_.Start(), 0);
  }

  // A test that stopped early may leave requests in the static pump. They are aborted while
  // server_ still exists, since members are destroyed only after TearDown().
  void TearDown() override { WebRequestPump::AbortAll(); }

  // Sends and waits (at most 20 s of real time) for the request to finish.
  static void Run(const WebRequest::Ptr& request) {
    request->Send();
    // ASSERT_TRUE leaves only this helper. After a timeout the calling test carries on and its own
    // checks fail as well.
    ASSERT_TRUE(WebRequestPump::WaitFor(*request, 20.0)) << request->Url();
  }

  // The framework builds a new fixture object for each test, so recorded requests and ports do not
  // carry over.
  LoopbackServer server_;
};

TEST_F(WebRequestTest, SendsEveryVerbWithItsBody) {
  struct Case {
    std::function<WebRequest::Ptr(const std::string&)> make;
    std::string reply;
  };
  // The replies follow the format of Echo, so each row checks verb, content type and body in one
  // string comparison.
  const Case cases[] = {
      {[](const std::string& u) { return WebRequest::Get(u); }, "GET |"},
      {[](const std::string& u) { return WebRequest::Post(u, "{\"a\":1}", "application/json"); },
       "POST application/json|{\"a\":1}"},
      {[](const std::string& u) { return WebRequest::Put(u, "put-body", "text/plain"); },
       "PUT text/plain|put-body"},
      {[](const std::string& u) { return WebRequest::Patch(u, "{}", "application/json"); },
       "PATCH application/json|{}"},
      // A raw body without a type goes out as octet-stream, not as a form.
      {[](const std::string& u) { return WebRequest::Put(u, "raw"); },
       "PUT application/octet-stream|raw"},
      {[](const std::string& u) { return WebRequest::Delete(u); }, "DELETE |"},
      {[](const std::string& u) { return WebRequest::Custom("DELETE", u, "del", "text/x"); },
       "DELETE text/x|del"},
      {[](const std::string& u) { return WebRequest::Custom("OPTIONS", u); }, "OPTIONS |"},
  };
  for (const auto& c : cases) {
    auto request = c.make(server_.Url("/echo"));
    Run(request);
    EXPECT_EQ(request->Result(), WebRequestResult::Success) << request->Error();
    EXPECT_EQ(request->ResponseCode(), 200);
    EXPECT_EQ(request->Text(), c.reply);
    // Progress is compared exactly: a finished request has to report 1.0 even if it had no body to
    // upload.
    EXPECT_EQ(request->Progress(), 1.0f);
  }
}

TEST_F(WebRequestTest, AnEmptyBodyOfAVerbThatCarriesOneIsSentWithALengthOfZero) {
  struct Case {
    const char* name;
    std::function<WebRequest::Ptr(const std::string&)> make;
    std::string reply;
  };
  // The rows cover the ways to end up with an empty body: no body at all, an empty string with a
  // type, and a form without fields. Only the last two carry a content type.
  const Case cases[] = {
      {"bare POST",
       [](const std::string& u) {
         auto request = WebRequest::Create(u, "POST");
         request->SetDownloadHandler(std::make_unique<DownloadHandler>());
         return request;
       },
       "POST |"},
      {"custom PUT", [](const std::string& u) { return WebRequest::Custom("PUT", u); }, "PUT |"},
      {"custom PATCH", [](const std::string& u) { return WebRequest::Custom("PATCH", u); },
       "PATCH |"},
      {"empty raw POST", [](const std::string& u) { return WebRequest::Post(u, "", "text/plain"); },
       "POST text/plain|"},
      {"empty form POST", [](const std::string& u) { return WebRequest::Post(u, WebForm()); },
       "POST application/x-www-form-urlencoded|"},
  };
  for (const auto& c : cases) {
    // Clearing the record first lets the count of 1 below speak for this row alone, and also
    // reveals a request that was sent twice.
    server_.ClearRequests();
    auto request = c.make(server_.Url("/echo"));
    Run(request);
    // Without the length the server waits for a body and then refuses the request with 400.
    EXPECT_EQ(request->ResponseCode(), 200) << c.name;
    EXPECT_EQ(request->Text(), c.reply) << c.name;
    ASSERT_EQ(server_.RequestCount(), 1u) << c.name;
    // The headers are copied into a local, so the iterator found below points into an object that
    // outlives the checks.
    const auto headers = server_.LastRequest().headers;
    EXPECT_EQ(headers.count("Content-Length"), 1u) << c.name;
    auto length = headers.find("Content-Length");
    // The fallback text avoids dereferencing end(): the count check above is non-fatal, so this
    // line runs even when the header is absent.
    EXPECT_EQ(length == headers.end() ? std::string("missing") : length->second, "0") << c.name;
  }
  // Verbs without a body keep going out without the header.
  server_.ClearRequests();
  Run(WebRequest::Delete(server_.Url("/echo")));
  EXPECT_EQ(server_.LastRequest().headers.count("Content-Length"), 0u);
}

TEST_F(WebRequestTest, CustomVerbReachesTheServerAsWritten) {
  auto request =
      WebRequest::Custom("CREATE", server_.Url("/echo"), "{\"x\":2}", "application/json");
  // The outcome of the request is deliberately not checked.
  Run(request);
  // The test server does not know the verb and refuses it; what matters is what was sent.
  EXPECT_EQ(server_.LastRequest().method, "CREATE");
}

// No route is registered for HEAD; the server answers it from the GET route. The reply therefore
// has that route's headers, while the client must end up with no data.
TEST_F(WebRequestTest, HeadReturnsHeadersWithoutBody) {
  auto request = WebRequest::Head(server_.Url("/bom"));
  Run(request);
  EXPECT_EQ(request->Result(), WebRequestResult::Success) << request->Error();
  EXPECT_EQ(request->ResponseCode(), 200);
  EXPECT_EQ(request->GetResponseHeader("content-type"), "text/plain; charset=utf-8");
  EXPECT_TRUE(request->Data().empty());
  EXPECT_EQ(server_.LastRequest().method, "HEAD");
}

TEST_F(WebRequestTest, SendsRequestHeadersAndReadsReplyHeadersWithoutRegardToCase) {
  auto request = WebRequest::Get(server_.Url("/headers"));
  request->SetRequestHeader("API-Token", "key-1");
  request->SetRequestHeader("Authorization", "Bearer old");
  request->SetRequestHeader("authorization", "Bearer tok");  // replaces, case-insensitively
  Run(request);
  EXPECT_EQ(request->Text(), "Bearer tok");
  EXPECT_EQ(request->GetResponseHeader("x-reply-token"), "r-key-1");
  EXPECT_EQ(request->GetResponseHeader("X-REPLY-TOKEN"), "r-key-1");
  // An absent header yields an empty string, so callers cannot tell it from a header with an empty
  // value.
  EXPECT_EQ(request->GetResponseHeader("Missing"), "");
  // rfind with position 0 is a prefix test, which leaves the reason phrase after the code open.
  EXPECT_EQ(request->StatusLine().rfind("HTTP/1.1 200", 0), 0u) << request->StatusLine();
  // The count shows that the second spelling replaced the first instead of going out beside it.
  EXPECT_EQ(server_.LastRequest().headers.count("Authorization"), 1u);
}

TEST_F(WebRequestTest, RefusesForgedHeadersAndChangesAfterSending) {
  auto request = WebRequest::Get(server_.Url("/echo"));
  // A line break inside a value would end the header and start another one, so the value is
  // rejected when it is set, not when it is sent. The next lines apply the same rule to names and
  // verbs.
  EXPECT_THROW(request->SetRequestHeader("X-A", "v\r\nX-Injected: 1"), std::invalid_argument);
  EXPECT_THROW(request->SetRequestHeader("Bad Name", "v"), std::invalid_argument);
  EXPECT_THROW(request->SetRequestHeader("", "v"), std::invalid_argument);
  EXPECT_THROW(WebRequest::Create(server_.Url("/"), "GET /x HTTP/1.1\r\n"), std::invalid_argument);
  EXPECT_TRUE(request->IsModifiable());
  // From here on the state is what makes the calls fail. std::invalid_argument derives from
  // std::logic_error, so the late calls use well-formed arguments; otherwise a complaint about the
  // argument would satisfy these checks too.
  request->Send();
  EXPECT_FALSE(request->IsModifiable());
  EXPECT_THROW(request->SetRequestHeader("X-Late", "1"), std::logic_error);
  EXPECT_THROW(request->SetTimeout(3), std::logic_error);
  EXPECT_THROW(request->Send(), std::logic_error);
  ASSERT_TRUE(WebRequestPump::WaitFor(*request));
  // The rejected calls must not have disturbed the request already under way.
  EXPECT_EQ(request->Result(), WebRequestResult::Success);
}

TEST_F(WebRequestTest, PostsUrlEncodedFormInFieldOrder) {
  WebForm form;
  // The values contain the characters that have a meaning in a form body. In "a&b=c" the '&'
  // becomes %26 and '=' becomes %3D, a space becomes '+', and a real '+' must become %2B to stay
  // distinct from a space.
  form.AddField("user name", "a&b=c").AddField("pass", "p\xC3\xA5+ss").AddField("count", 42);
  auto request = WebRequest::Post(server_.Url("/echo"), form);
  Run(request);
  EXPECT_EQ(
      request->Text(),
      "POST application/x-www-form-urlencoded|user+name=a%26b%3Dc&pass=p%C3%A5%2Bss&count=42");
  // The server's own parser reads the fields back, which shows that the encoding can be reversed
  // and not just that it matches the expected text.
  auto seen = server_.LastRequest();
  EXPECT_EQ(seen.params.find("user name")->second, "a&b=c");
  EXPECT_EQ(seen.params.find("pass")->second, "p\xC3\xA5+ss");
  EXPECT_EQ(seen.params.find("count")->second, "42");
}

TEST_F(WebRequestTest, PostsMultipartFormWithTextAndFileParts) {
  // The bytes include a zero, a line break and two dashes, and the log has a line starting with
  // dashes. A body built as a C string, or parts split at anything resembling a boundary, would
  // come out damaged.
  std::vector<std::uint8_t> jpeg{0xFF, 0xD8, 0x00, '\r', '\n', '-', '-', 0xFF, 0xD9};
  std::string log = "line 1\r\n--not a boundary\r\nline 3";
  WebForm form;
  form.AddField("mailTitle", "Bug \"report\"");
  form.AddBinaryData("Screenshot", jpeg, "Screenshot.jpg", "image/jpeg");
  form.AddBinaryData("Log", std::vector<std::uint8_t>(log.begin(), log.end()), "Log.txt",
                     "text/plain");
  // Neither file name nor type is given, so the checks at the end show the defaults: the field
  // name plus ".dat", and application/octet-stream.
  form.AddBinaryData("blob", {1, 2, 3});

  // Declared before the server whose handler writes to it by reference, so it is destroyed after
  // that server.
  httplib::MultipartFormDataMap files;
  server_.Stop();
  LoopbackServer multipart;
  multipart.Server().Post("/mail", [&](const httplib::Request& req, httplib::Response& res) {
    files = req.files;
    res.set_content("ok", "text/plain");
  });
  ASSERT_GT(multipart.Start(), 0);

  auto request = WebRequest::Post(multipart.Url("/mail"), form);
  Run(request);
  ASSERT_EQ(request->Result(), WebRequestResult::Success) << request->Error();
  multipart.Stop();  // joins the server thread, so `files` is complete

  // A fatal check, because the lookups below dereference find() directly.
  ASSERT_EQ(files.size(), 4u);
  EXPECT_EQ(files.find("mailTitle")->second.content, "Bug \"report\"");
  EXPECT_EQ(files.find("mailTitle")->second.filename, "");
  const auto& shot = files.find("Screenshot")->second;
  EXPECT_EQ(shot.filename, "Screenshot.jpg");
  EXPECT_EQ(shot.content_type, "image/jpeg");
  EXPECT_EQ(shot.content, std::string(jpeg.begin(), jpeg.end()));
  EXPECT_EQ(files.find("Log")->second.content, log);
  EXPECT_EQ(files.find("blob")->second.filename, "blob.dat");
  EXPECT_EQ(files.find("blob")->second.content_type, "application/octet-stream");
}

TEST_F(WebRequestTest, ReportsHttpErrorStatusApartFromNetworkErrors) {
  // An HTTP error is a completed exchange: the result is ProtocolError and only IsHttpError()
  // holds, with the code and its reason phrase as the error text.
  for (int code : {400, 401, 404, 406, 409, 500, 502}) {
    auto request = WebRequest::Get(server_.Url("/status/" + std::to_string(code)));
    Run(request);
    EXPECT_EQ(request->Result(), WebRequestResult::ProtocolError) << code;
    EXPECT_TRUE(request->IsHttpError());
    EXPECT_FALSE(request->IsNetworkError());
    EXPECT_EQ(request->ResponseCode(), code);
    EXPECT_EQ(request->Error(), WebUtility::HttpStatusLine(code));
    // The error body stays readable for the caller's diagnostics.
    EXPECT_EQ(request->Text(), "body of " + std::to_string(code));
  }
  auto notFound = WebRequest::Get(server_.Url("/status/404"));
  Run(notFound);
  // The loop takes its expected text from WebUtility, so this literal also pins down the wording
  // itself.
  EXPECT_EQ(notFound->Error(), "404 Not Found");
  // Below 400 is not an error.
  auto accepted = WebRequest::Get(server_.Url("/status/202"));
  Run(accepted);
  EXPECT_EQ(accepted->Result(), WebRequestResult::Success);
  EXPECT_EQ(accepted->Error(), "");
}

// Accepts one connection on a loopback port, answers it with `reply` and closes it.
class RawReplyServer {
 public:
  // Listening starts before the thread does. A client may therefore connect as soon as the
  // constructor returns, and the connection waits in the queue until accept() takes it.
  explicit RawReplyServer(std::string reply) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port is left at zero, which asks the system for a free one; getsockname() then reads
    // back which it chose.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    ::listen(fd_, 1);
    // The thread reads fd_ through this, so it starts only after the socket is set up. The reply
    // is moved into the lambda and does not depend on the constructor's argument.
    thread_ = std::thread([this, reply = std::move(reply)] {
      int client = ::accept(fd_, nullptr, nullptr);
      // Reached when the destructor shuts the socket down before a client came; returning lets
      // join() finish.
      if (client < 0) return;
      // The request is read but not examined. Closing a socket with unread input can reset the
      // connection and cost the client the reply.
      char buffer[4096];
      (void)::recv(client, buffer, sizeof(buffer), 0);
      (void)::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
      ::close(client);
    });
  }
  ~RawReplyServer() {
    ::shutdown(fd_, SHUT_RDWR);  // ends a still-waiting accept()
    // The thread must be joined before the descriptor is closed, or accept() could act on a number
    // the system has already given to another socket. Destroying a thread that is still joinable
    // would also end the process.
    thread_.join();
    ::close(fd_);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

TEST_F(WebRequestTest, ConnectionFailuresAreNetworkErrors) {
  testsupport::SilentLoopbackPort silent;
  ASSERT_GT(silent.Port(), 0);
  // One reply has no status line at all; the other has a valid one but a length that is no number.
  // Status 200 alone must not make the second a success.
  RawReplyServer garbage("this is not HTTP\r\n\r\n");
  RawReplyServer badLength("HTTP/1.1 200 OK\r\nContent-Length: 12abc\r\n\r\nhello");
  struct Case {
    std::string name;
    WebRequest::Ptr request;
    std::string errorPart;  // compared in lower case
  };
  // The rows fail at different stages: in the address, in name lookup, while connecting, while
  // waiting and while reading the reply. The .invalid domain is reserved and never resolves.
  Case cases[] = {
      {"refused",
       WebRequest::Get("http://127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort()) +
                       "/"),
       "connect"},
      {"never answers", WebRequest::Get(silent.Url("/slow")), "timeout"},
      {"truncated", WebRequest::Get(server_.Url("/truncated")), ""},
      {"unresolvable", WebRequest::Get("http://no-such-host.invalid/"), "resolve"},
      {"malformed address", WebRequest::Get("http://[::1/"), ""},
      {"scheme not allowed", WebRequest::Get("gopher://127.0.0.1/"), ""},
      {"not an HTTP reply", WebRequest::Get(garbage.Url()), ""},
      {"malformed length", WebRequest::Get(badLength.Url()), ""},
  };
  // Index 1 is the "never answers" row, so a row inserted before it would give the timeout to the
  // wrong request. One second keeps the wait well below the 20 seconds Run allows.
  cases[1].request->SetTimeout(1);
  for (auto& c : cases) {
    Run(c.request);
    EXPECT_EQ(c.request->Result(), WebRequestResult::ConnectionError) << c.name;
    EXPECT_TRUE(c.request->IsNetworkError()) << c.name;
    EXPECT_FALSE(c.request->IsHttpError()) << c.name;
    EXPECT_FALSE(c.request->Error().empty()) << c.name;
    // Searching for an empty string succeeds at position 0, so rows without an errorPart require
    // only that there is some error text.
    EXPECT_NE(engine::ToLowerAscii(c.request->Error()).find(c.errorPart), std::string::npos)
        << c.name << ": " << c.request->Error();
  }
}

TEST_F(WebRequestTest, CapsTheReplySize) {
  // The first path announces its 5000 bytes in advance and the second does not, so the cap has to
  // work both from the header and by counting received data.
  for (std::string path : {"/big/5000", "/chunked/5000"}) {
    auto request = WebRequest::Get(server_.Url(path));
    request->SetMaxReplyBytes(1000);
    Run(request);
    EXPECT_EQ(request->Result(), WebRequestResult::DataProcessingError) << path;
    // IsNetworkError() is true for DataProcessingError as well as for ConnectionError; Result()
    // tells the two apart.
    EXPECT_TRUE(request->IsNetworkError());
    EXPECT_NE(request->Error().find("maximum size of 1000 bytes"), std::string::npos)
        << request->Error();
  }
  auto fits = WebRequest::Get(server_.Url("/chunked/5000"));
  // The limit is inclusive: a reply of exactly 5000 bytes passes a cap of 5000.
  fits->SetMaxReplyBytes(5000);
  Run(fits);
  EXPECT_EQ(fits->Result(), WebRequestResult::Success) << fits->Error();
  EXPECT_EQ(fits->Data().size(), 5000u);
}

TEST_F(WebRequestTest, TextKeepsOrDropsTheByteOrderMark) {
  auto request = WebRequest::Get(server_.Url("/bom"));
  Run(request);
  EXPECT_EQ(request->Text(), "\xEF\xBB\xBFhello");
  EXPECT_EQ(request->TextWithoutBom(), "hello");
  auto plain = WebRequest::Get(server_.Url("/echo"));
  Run(plain);
  // Text without a mark must come back whole, not shortened by three bytes.
  EXPECT_EQ(plain->TextWithoutBom(), "GET |");
}

TEST_F(WebRequestTest, FollowsRedirectsButNotToLocalFiles) {
  auto request = WebRequest::Get(server_.Url("/redirect"));
  Run(request);
  EXPECT_EQ(request->Result(), WebRequestResult::Success);
  EXPECT_EQ(request->Text(), "GET |");

  auto toFile = WebRequest::Get(server_.Url("/to-file"));
  Run(toFile);
  // The redirect target is a file address, which a server must not be able to make the client
  // open. The request fails and hands over no data.
  EXPECT_EQ(toFile->Result(), WebRequestResult::ConnectionError);
  EXPECT_TRUE(toFile->Data().empty());

  auto notFollowed = WebRequest::Get(server_.Url("/redirect"));
  // With a limit of zero the redirect is itself the reply, so its status and Location header
  // become readable.
  notFollowed->SetRedirectLimit(0);
  Run(notFollowed);
  EXPECT_EQ(notFollowed->ResponseCode(), 302);
  EXPECT_EQ(notFollowed->GetResponseHeader("location"), "/echo");
}

// A TLS server whose certificate no authority vouches for: the request must refuse it.
TEST(WebRequestTlsTest, RefusesAnUntrustedCertificate) {
  EVP_PKEY* key = EVP_RSA_gen(2048);
  ASSERT_NE(key, nullptr);
  X509* cert = X509_new();
  // The version field counts from zero, so 2 means X.509 version 3.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), 0);
  // The certificate is valid for an hour from now, which leaves the missing trust, not an expired
  // date, as the ground for refusal.
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // Issuer and subject are the same name and the key signs itself, which makes the certificate
  // self-signed.
  X509_set_issuer_name(cert, name);
  // Signing comes last because the signature covers the fields set above. X509_sign returns the
  // signature size, or 0 on failure.
  ASSERT_GT(X509_sign(cert, key, EVP_sha256()), 0);

  LoopbackServer tls(std::make_unique<httplib::SSLServer>(cert, key), "https");
  // The server's TLS context holds its own references by now, so the local ones can be released.
  X509_free(cert);
  EVP_PKEY_free(key);
  tls.Server().Get("/secret", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("should not be read", "text/plain");
  });
  ASSERT_GT(tls.Start(), 0);
  auto request = WebRequest::Get(tls.Url("/secret"));
  // This test has no fixture and so no Run(); it sends and waits by itself.
  request->Send();
  ASSERT_TRUE(WebRequestPump::WaitFor(*request, 20.0));
  EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
  // The word in the message separates this refusal from any other connection failure, which would
  // give the same result.
  EXPECT_NE(engine::ToLowerAscii(request->Error()).find("certificate"), std::string::npos)
      << request->Error();
  EXPECT_TRUE(request->Data().empty());
}

// Extends the base fixture with a private directory for files written by downloads. SetUp() only
// clears the path and does not create it: some tests rely on the download to make the folders,
// others create them first. Both overrides call the base version so that the server and the pump
// are still handled.
class WebDownloadTest : public WebRequestTest {
 protected:
  void SetUp() override {
    WebRequestTest::SetUp();
    // The process id keeps test processes that run at the same time out of each other's files.
    dir_ = std::filesystem::temp_directory_path() /
           ("web_download_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override {
    // Requests are aborted before the directory goes, so no download still has a file open in it.
    WebRequestTest::TearDown();
    std::filesystem::remove_all(dir_);
  }
  static std::vector<std::string> Entries(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      names.push_back(e.path().filename().string());
    }
    // Directory iteration has no defined order, so the names are sorted to make lists comparable.
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::string ReadFile(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string, which then fails the comparison with
    // the expected content.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path dir_;
};

TEST_F(WebDownloadTest, FileIsWrittenWholeOrNotAtAll) {
  // Neither dir_ nor "sub" exists yet, so success here also shows that missing parent folders are
  // created.
  auto target = dir_ / "sub" / "bundle.bin";
  auto ok = WebRequest::GetFile(server_.Url("/big/3000"), target.string());
  Run(ok);
  ASSERT_EQ(ok->Result(), WebRequestResult::Success) << ok->Error();
  EXPECT_EQ(ReadFile(target), std::string(3000, 'x'));
  EXPECT_EQ(ok->GetDownloadHandler<DownloadHandlerFile>()->WrittenBytes(), 3000u);

  // A failed download, an error status or an oversize reply leaves the old file untouched and
  // no temporary file behind.
  std::vector<WebRequest::Ptr> failing{
      WebRequest::GetFile(server_.Url("/truncated"), target.string()),
      WebRequest::GetFile(server_.Url("/status/404"), target.string()),
      WebRequest::GetFile(server_.Url("/chunked/5000"), target.string()),
  };
  // Index 2 is the chunked download. Its 5000 bytes exceed the cap of 100 only after data has
  // begun to arrive.
  failing[2]->SetMaxReplyBytes(100);
  for (auto& request : failing) {
    Run(request);
    EXPECT_NE(request->Result(), WebRequestResult::Success) << request->Url();
    EXPECT_EQ(ReadFile(target), std::string(3000, 'x')) << request->Url();
    EXPECT_EQ(Entries(target.parent_path()), std::vector<std::string>{"bundle.bin"})
        << request->Url();
  }

  // Aborting mid-way cleans up too.
  testsupport::SilentLoopbackPort silent;
  auto aborted = WebRequest::GetFile(silent.Url("/x"), (dir_ / "aborted.bin").string());
  aborted->Send();
  // One poll gets the transfer going, so Abort() meets a request that is under way and not one
  // still waiting to start.
  WebRequestPump::Poll();
  aborted->Abort();
  EXPECT_FALSE(std::filesystem::exists(dir_ / "aborted.bin"));
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"sub"});
}

TEST_F(WebDownloadTest, FileHandlerReportsAnUnwritableTarget) {
  std::filesystem::create_directories(dir_);
  // The temporary stream closes at the end of this statement, so the file is in place before the
  // request runs. A path below a regular file can never be created.
  std::ofstream(dir_ / "blocker") << "a file where a folder should be";
  auto request = WebRequest::GetFile(server_.Url("/big/10"), (dir_ / "blocker" / "x.bin").string());
  Run(request);
  // The server was reachable, so the fault counts as one of processing the data and not of the
  // connection.
  EXPECT_EQ(request->Result(), WebRequestResult::DataProcessingError);
  EXPECT_FALSE(request->Error().empty());
}

TEST_F(WebDownloadTest, TextureKeepsBytesAndReadsItsSize) {
  auto request = WebRequest::GetTexture(server_.Url("/png"));
  Run(request);
  ASSERT_EQ(request->Result(), WebRequestResult::Success) << request->Error();
  auto* texture = request->GetDownloadHandler<DownloadHandlerTexture>();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->Width(), 5);
  EXPECT_EQ(texture->Height(), 4);
  EXPECT_EQ(texture->Format(), "png");
  EXPECT_EQ(request->Data(), testsupport::MakeTestPng(5, 4));

  // The reply "GET |" arrives with status 200, so only the handler's look at the content can turn
  // it into a failure.
  auto notPicture = WebRequest::GetTexture(server_.Url("/echo"));
  Run(notPicture);
  EXPECT_EQ(notPicture->Result(), WebRequestResult::DataProcessingError);
  EXPECT_NE(notPicture->Error().find("not a PNG or JPEG"), std::string::npos);
}

TEST_F(WebDownloadTest, AudioClipAndBundleKeepTheirBytes) {
  server_.Stop();
  LoopbackServer media;
  media.Server().Get("/media/voice%20line.wav",
                     [](const httplib::Request&, httplib::Response& res) {
                       // The length is given because a string built from the bare literal would
                       // stop at the first zero byte: 4 + 4 + 4 = 12 bytes.
                       res.set_content(std::string("RIFF\0\0\0\0WAVE", 12), "audio/wav");
                     });
  media.Server().Get(R"(/media/.*)", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string("RIFF\0\0\0\0WAVE", 12), "audio/wav");
  });
  ASSERT_GT(media.Start(), 0);

  auto clip = WebRequest::GetAudioClip(media.Url("/media/voice%20line.wav?v=3"), "wav");
  Run(clip);
  ASSERT_EQ(clip->Result(), WebRequestResult::Success) << clip->Error();
  auto* audio = clip->GetDownloadHandler<DownloadHandlerAudioClip>();
  ASSERT_NE(audio, nullptr);
  // The name comes from the last part of the path, without the query and the extension and with
  // escapes decoded: "voice%20line.wav?v=3" becomes "voice line".
  EXPECT_EQ(audio->ClipName(), "voice line");
  EXPECT_EQ(audio->AudioType(), "wav");
  EXPECT_EQ(ToText(audio->Data()), std::string("RIFF\0\0\0\0WAVE", 12));

  auto bundle = WebRequest::GetAssetBundle(media.Url("/media/scenes.bundle"), 7);
  Run(bundle);
  ASSERT_EQ(bundle->Result(), WebRequestResult::Success);
  EXPECT_EQ(bundle->GetDownloadHandler<DownloadHandlerAssetBundle>()->Version(), 7u);
  EXPECT_EQ(bundle->Data().size(), 12u);

  // Bundles shipped with the app are read through a file address.
  std::filesystem::create_directories(dir_);
  std::ofstream(dir_ / "local.bundle", std::ios::binary) << "local-bytes";
  // A file address is accepted when the caller asks for it directly, in contrast to one reached
  // through a redirect.
  auto local = WebRequest::GetAssetBundle("file://" + (dir_ / "local.bundle").string());
  Run(local);
  EXPECT_EQ(local->Result(), WebRequestResult::Success) << local->Error();
  EXPECT_EQ(ToText(local->Data()), "local-bytes");
  auto missing = WebRequest::GetAssetBundle("file://" + (dir_ / "missing.bundle").string());
  Run(missing);
  EXPECT_EQ(missing->Result(), WebRequestResult::ConnectionError);
}

TEST_F(WebRequestTest, AbortAndDisposeAreSafeAtAnyTime) {
  testsupport::SilentLoopbackPort silent;

  auto unsent = WebRequest::Get(silent.Url());
  unsent->Abort();
  unsent->Dispose();
  EXPECT_TRUE(unsent->IsDone());
  auto op = unsent->Send();  // an aborted request is not sent, but is done
  EXPECT_TRUE(op.IsDone());
  int lateCalls = 0;
  // A listener added to a finished operation runs at once, inside the call, without waiting for a
  // poll.
  op.AddCompletedListener([&](WebRequest&) { ++lateCalls; });
  EXPECT_EQ(lateCalls, 1);

  auto running = WebRequest::Get(silent.Url());
  int calls = 0;
  running->Send().AddCompletedListener([&](WebRequest& r) {
    ++calls;
    EXPECT_EQ(r.Error(), "Request aborted");
  });
  WebRequestPump::Poll();
  running->Abort();
  EXPECT_TRUE(running->IsDone());
  EXPECT_EQ(running->Result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(calls, 0);  // listeners run from the pump, not from inside Abort()
  WebRequestPump::Poll();
  EXPECT_EQ(calls, 1);
  // Further Abort() and Dispose() calls are harmless repeats: the poll after them must not run the
  // listener a second time.
  running->Abort();
  running->Dispose();
  running->Dispose();
  WebRequestPump::Poll();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(WebRequestPump::InFlightCount(), 0u);

  auto finished = WebRequest::Get(server_.Url("/echo"));
  Run(finished);
  finished->Dispose();
  // Dispose() gives up the received data but leaves the result of a finished request as it was.
  EXPECT_EQ(finished->Result(), WebRequestResult::Success);
  EXPECT_TRUE(finished->Data().empty());
}

TEST_F(WebRequestTest, CompletionListenersRunOnceFromThePump) {
  std::vector<std::string> log;
  int id = 0;
  {
    // The caller lets go of the request at once: the pump keeps it alive until it completes.
    auto request = WebRequest::Get(server_.Url("/echo"));
    auto op = request->Send();
    // Registered first on purpose: the exception must neither leave the pump nor keep the later
    // listeners from running.
    op.AddCompletedListener([&](WebRequest&) { throw std::runtime_error("listener fault"); });
    op.AddCompletedListener([&](WebRequest& r) { log.push_back("first " + r.Text()); });
    id = op.AddCompletedListener([&](WebRequest&) { log.push_back("removed"); });
    // Removal uses the id returned on registration. The "removed" entry would show up in the log
    // if it failed.
    op.RemoveCompletedListener(id);
    op.AddCompletedListener([&](WebRequest& r) {
      // A listener may start the next request from inside the pump.
      auto next = WebRequest::Get(server_.Url("/bom"));
      next->Send().AddCompletedListener(
          [&](WebRequest& n) { log.push_back("next " + n.TextWithoutBom()); });
      log.push_back("second " + std::to_string(r.ResponseCode()));
    });
  }
  // Three entries are expected: two from the first request and one from the request its listener
  // starts, which is always last because it needs its own round trip.
  ASSERT_TRUE(WebRequestPump::RunUntil([&] { return log.size() == 3; }, 20.0));
  // The vector is wrapped in parentheses because the macro would otherwise split its arguments at
  // the commas inside the braces.
  EXPECT_EQ(log, (std::vector<std::string>{"first GET |", "second 200", "next hello"}));
  WebRequestPump::Poll();
  EXPECT_EQ(log.size(), 3u);
}

}  // namespace
}  // namespace engine
