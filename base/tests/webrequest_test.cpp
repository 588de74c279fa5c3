/*
 * Exercises the asynchronous WebRequest API against a local HttpTestServer that records every
 * request it receives. Each test routes a canned Answer to a path, starts one request form (fetch,
 * get, post, put, delete_, request, perform, ping or isReachable), and pumps events with settle
 * until the returned QFuture finishes. It then inspects either the result or the WebError that
 * failureOf pulls out. Scoped guards lower the default time-out or the response size limit for one
 * test, so slow and oversized answers fail quickly. The server's log shows what went on the wire:
 * method, target, headers and body.
 */
#include "httptestserver.h"
#include "tavrin/webrequest.h"

#include <QElapsedTimer>
#include <QNetworkRequest>
#include <QTest>

using namespace std::chrono_literals;
using quenbytest::HttpTestServer;
using tavrin::PingResult;
using tavrin::WebError;
using tavrin::WebRequest;
using tavrin::WebResponse;

// Lets a QTest data column hold std::optional<QString>, which requestShape_data needs to tell a
// missing body from an empty one.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
// Only a hang reaches the bound: a busy machine stays far inside it.
template <typename T> bool settle(const QFuture<T> &future)
{
    // qWaitFor keeps processing events while it polls, so queued network and timer events are
    // delivered during the wait; a false result makes the caller's QVERIFY fail.
    return QTest::qWaitFor([&] { return future.isFinished(); }, 60000);
}

// The error a finished future failed with; empty when it holds a result.
template <typename T> std::optional<WebError> failureOf(QFuture<T> future)
{
    // QFuture::result rethrows an exception stored in the future, so a failed request surfaces
    // here as a thrown WebError.
    try {
        future.result();
    } catch (const WebError &error) {
        // Only WebError is caught; any other exception still propagates and fails the test.
        return error;
    }
    return std::nullopt;
}

// Builds a normal answer: the flag stays false, unlike the /slow routes that set it to true and
// never answer, and the declared length stays -1, unlike the cut-short route that declares 100.
HttpTestServer::Answer answer(int status, QByteArray body, QList<QPair<QByteArray, QByteArray>> headers = {})
{
    return { status, std::move(body), std::move(headers), false, -1 };
}
}

// Each private slot is one Qt Test function, and init runs before each of them, so routes and the
// request log never carry over from one test or data row to the next.
class WebRequestTest : public QObject {
    Q_OBJECT

    std::unique_ptr<HttpTestServer> m_server;

    // Concatenates the text without parsing it, so each test controls the exact string WebRequest
    // receives.
    QString url(const char *path) const { return m_server->baseUrl() + QLatin1String(path); }

private slots:
    void init()
    {
        // A fresh server has no routes and an empty log, which tests rely on when they count
        // requests or read requests().first().
        m_server = std::make_unique<HttpTestServer>();
        QVERIFY(m_server->start());
    }

    void encodedUrl_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("encoded"); // empty: no URL
        // The text is taken as decoded: a literal %20 is escaped again to %2520 rather than kept
        // as an escape.
        QTest::newRow("an escape is escaped again") << "http://h/a%20b" << QByteArray("http://h/a%2520b");
        // '#' is escaped to %23, so it stays in the path and no fragment is split off.
        QTest::newRow("the fragment joins the path") << "http://h/p#frag" << QByteArray("http://h/p%23frag");
        // ü and ß each become two escaped UTF-8 bytes, and the space becomes %20.
        QTest::newRow("space and non-ASCII by UTF-8 byte")
            << "http://h/Grüße x" << QByteArray("http://h/Gr%C3%BC%C3%9Fe%20x");
        // Characters that are legal in a query, including '?', '=' and '&', pass through
        // unchanged.
        QTest::newRow("query characters stay")
            << "http://h/a?b=1&c=$'()*+,;:@~_-.!" << QByteArray("http://h/a?b=1&c=$'()*+,;:@~_-.!");
        QTest::newRow("brackets and braces are escaped") << "http://h/[x]{y}" << QByteArray("http://h/%5Bx%5D%7By%7D");
        // This is the only row with empty expected bytes, so encodedUrl must return no URL for
        // empty text.
        QTest::newRow("empty text") << "" << QByteArray();
    }

    void encodedUrl()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, encoded);
        const std::optional<QUrl> url = WebRequest::encodedUrl(text);
        // There are no bytes to compare in this case, so the test checks for the missing URL and
        // stops.
        if (encoded.isEmpty()) {
            QVERIFY(!url);
            return;
        }
        QVERIFY(url);
        // toEncoded gives the exact bytes that would be sent, so any doubled or missing escape
        // shows up.
        QCOMPARE(url->toEncoded(), encoded);
    }

    void encodedTargetReachesTheServerAsIs()
    {
        // fetch must encode text the same way encodedUrl does: '/a%20b?q=x y' has to arrive as
        // '/a%2520b?q=x%20y'. No route is set, because only the target matters.
        auto future = WebRequest::fetch(url("/a%20b?q=x y"));
        QVERIFY(settle(future));
        // Exactly one request arrived, so the target seen is the one fetch sent.
        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(m_server->requests().first().target, QByteArray("/a%2520b?q=x%20y"));
    }

    void anyStatusIsAResponse_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("200") << 200;
        QTest::newRow("404") << 404;
        QTest::newRow("500") << 500;
        QTest::newRow("503") << 503;
    }

    // Error statuses must resolve the future with a response, not fail it with a WebError.
    void anyStatusIsAResponse()
    {
        QFETCH(int, status);
        m_server->route("/files/helper.json", answer(status, "{\"version\": \"2.1\"}", { { "X-Probe", "yes" } }));
        auto future = WebRequest::fetch(url("/files/helper.json"));
        QVERIFY(settle(future));
        QCOMPARE(failureOf(future), std::nullopt);
        const WebResponse response = future.result();
        // statusCode is optional, so it is compared as an engaged optional.
        QCOMPARE(response.statusCode, std::optional<int>(status));
        QCOMPARE(response.data, QByteArray("{\"version\": \"2.1\"}"));
        // Header lookup ignores case: the route sends X-Probe, and the test reads x-probe.
        QCOMPARE(response.header("x-probe"), QByteArray("yes"));
        // Of these rows, isSuccessful holds only for 200.
        QCOMPARE(response.isSuccessful(), status == 200);
        // A plain fetch is sent as GET.
        QCOMPARE(m_server->requests().first().method, QByteArray("GET"));
    }

    void closedPortIsATransportError()
    {
        const quint16 port = quenbytest::closedPort();
        // A zero port fails here, so the test never dials port 0.
        QVERIFY(port);
        auto future = WebRequest::fetch(QStringLiteral("http://127.0.0.1:%1/files/helper.json").arg(port));
        QVERIFY(settle(future));
        const auto error = failureOf(future);
        QVERIFY(error);
        // A refused connection maps to CannotConnectToHost rather than to a time-out.
        QCOMPARE(error->code(), WebError::Code::CannotConnectToHost);
    }

    void silentServerTimesOut()
    {
        // The true field makes the route stay silent, so only the time-out can end the request.
        m_server->route("/slow", { 200, {}, {}, true, -1 });
        // Lowers the default time-out to 300 ms until this guard leaves scope.
        tavrin::ScopedWebRequestTimeout shortly(300ms);
        QElapsedTimer clock;
        clock.start();
        auto future = WebRequest::fetch(url("/slow"));
        QVERIFY(settle(future));
        const auto error = failureOf(future);
        QVERIFY(error);
        QCOMPARE(error->code(), WebError::Code::TimedOut);
        // 250 rather than 300 allows for timer granularity while still showing the request did not
        // fail at once.
        QVERIFY2(clock.elapsed() >= 250, "gave up before the time-out");
    }

    void bodyCutShortIsATransportError()
    {
        // Handing back the part that came as if it were the whole file would pass off a failure as success.
        m_server->route("/files/helper.json", { 200, "{\"vers", {}, false, 100 });
        // The route declares a length of 100 for a six-byte body, so the response ends short of
        // what was announced.
        auto future = WebRequest::fetch(url("/files/helper.json"));
        QVERIFY(settle(future));
        const auto error = failureOf(future);
        QVERIFY(error);
        // The short body has to be reported as a lost connection.
        QCOMPARE(error->code(), WebError::Code::NetworkConnectionLost);
    }

    // A server that keeps sending a byte now and then must not hold a request past its time-out.
    void tricklingAnswerMeetsTheDeadline()
    {
        HttpTestServer::Answer slow = answer(200, QByteArray(400, 'x'));
        slow.trickle = 50ms; // twenty seconds for the whole body, never 300 ms without a byte
        m_server->route("/trickle", slow);
        // 300 ms is far below the time the trickled body needs, so only a deadline on the whole
        // transfer can end it.
        const tavrin::ScopedWebRequestTimeout shortly(300ms);
        QElapsedTimer clock;
        clock.start();
        auto future = WebRequest::fetch(url("/trickle"));
        QVERIFY(settle(future));
        const auto error = failureOf(future);
        QVERIFY2(error, "the trickled answer was taken whole");
        // The failure has to be a time-out, not a size or connection error.
        QCOMPARE(error->code(), WebError::Code::TimedOut);
        // 10 s is half the trickle's duration, so finishing sooner shows the deadline fired rather
        // than the body completing.
        QVERIFY2(clock.elapsed() < 10000, "waited for the trickle");
    }

    // The limit is 1000 bytes; a fetch may lower it for itself (a version file is a few bytes), never raise it.
    void answersLargerThanTheLimitFail_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("chunked");
        QTest::addColumn<int>("own"); // the fetch's own limit; -1: none
        QTest::addColumn<bool>("accepted");
        // Exactly 1000 bytes pass, so the limit includes its own value.
        QTest::newRow("at the limit") << 1000 << false << -1 << true;
        QTest::newRow("one byte over") << 1001 << false << -1 << false;
        QTest::newRow("far over") << 200000 << false << -1 << false;
        // Chunked rows announce no Content-Length, so the limit has to be applied to the bytes as
        // they arrive.
        QTest::newRow("at the limit, no length announced") << 1000 << true << -1 << true;
        QTest::newRow("over, no length announced") << 1001 << true << -1 << false;
        QTest::newRow("at the fetch's own limit") << 100 << false << 100 << true;
        QTest::newRow("one byte over the fetch's own limit") << 101 << false << 100 << false;
        QTest::newRow("far over the fetch's own limit, no length announced") << 200000 << true << 100 << false;
        // An own limit of 5000 does not lift the scoped 1000, so 1001 bytes still fail.
        QTest::newRow("an own limit above the limit") << 1001 << false << 5000 << false;
    }
    void answersLargerThanTheLimitFail()
    {
        QFETCH(int, size);
        QFETCH(bool, chunked);
        QFETCH(int, own);
        QFETCH(bool, accepted);
        HttpTestServer::Answer big = answer(200, QByteArray(size, 'x'));
        big.chunked = chunked;
        m_server->route("/big", big);
        // Sets the limit to 1000 bytes for this run only.
        const tavrin::ScopedWebResponseSizeLimit limit(1000);
        // An own value of -1 becomes nullopt, so the fetch passes no limit of its own.
        auto future = WebRequest::fetch(url("/big"), own < 0 ? std::nullopt : std::optional<qint64>(own));
        QVERIFY(settle(future));
        const auto error = failureOf(future);
        if (accepted) {
            QCOMPARE(error, std::nullopt);
            // An accepted answer must arrive whole, not truncated at the limit.
            QCOMPARE(future.result().data.size(), size);
        } else {
            QVERIFY2(error, "the whole answer was taken");
            QCOMPARE(error->code(), WebError::Code::DataLengthExceedsMaximum);
        }
    }

    // An answer without a body may announce the length of one larger than the limit: a HEAD request's
    // resource, or what a 304 says is unchanged.
    void answersWithoutABodyPassTheLimit_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("status");
        QTest::newRow("ping, 200") << "ping" << 200;
        QTest::newRow("ping, 404") << "ping" << 404;
        QTest::newRow("304 to a conditional request") << "request" << 304;
    }
    void answersWithoutABodyPassTheLimit()
    {
        QFETCH(QString, form);
        QFETCH(int, status);
        // The 2000-byte body is twice the limit set below.
        HttpTestServer::Answer big = answer(status, QByteArray(2000, 'x'));
        // A 304 carries no body, so the body is cleared and only the declared length of 2000 is
        // over the limit.
        if (status == 304) {
            big.body.clear();
            big.declaredLength = 2000;
        }
        m_server->route("/big", big);
        const tavrin::ScopedWebResponseSizeLimit limit(1000);
        if (form == QLatin1String("ping")) {
            // The ping must resolve without error whatever length is announced; its success flag
            // follows the status.
            auto future = WebRequest::ping(url("/big"), 5);
            QVERIFY(settle(future));
            QCOMPARE(failureOf(future), std::nullopt);
            QCOMPARE(future.result().isSuccess, status == 200);
        } else {
            // If-None-Match makes this a conditional GET. The route answers 304 regardless,
            // because it is fixed.
            auto future = WebRequest::request("GET", url("/big"), { { "If-None-Match", "\"1\"" } });
            QVERIFY(settle(future));
            QCOMPARE(failureOf(future), std::nullopt);
            QCOMPARE(future.result().statusCode, std::optional<int>(status));
            // The 304 must yield an empty body, not an error about the announced size.
            QVERIFY(future.result().data.isEmpty());
        }
    }

    // Every form of request that is not given a time-out of its own gives up after the default.
    void requestsWithoutATimeoutUseTheDefault_data()
    {
        QTest::addColumn<QString>("form");
        // One row per request form that takes no time-out of its own.
        for (const char *form : { "fetch", "get", "post", "perform", "ping without time-out" })
            QTest::newRow(form) << QString::fromLatin1(form);
    }
    void requestsWithoutATimeoutUseTheDefault()
    {
        QFETCH(QString, form);
        m_server->route("/slow", { 200, {}, {}, true, -1 });
        const tavrin::ScopedWebRequestTimeout shortly(300ms);
        // Checks that the guard shows through defaultTimeout before the clock starts.
        QCOMPARE(WebRequest::defaultTimeout(), 300ms);
        QElapsedTimer clock;
        clock.start();
        std::optional<WebError> error;
        if (form == QLatin1String("ping without time-out")) {
            // The row treats a ping time-out of 0 as none of its own, so the default must apply.
            auto future = WebRequest::ping(url("/slow"), 0);
            QVERIFY(settle(future));
            error = failureOf(future);
        } else {
            // A default-constructed future; each branch below replaces it with the future of one
            // request form.
            QFuture<WebResponse> future;
            if (form == QLatin1String("fetch"))
                future = WebRequest::fetch(url("/slow"));
            else if (form == QLatin1String("get"))
                future = WebRequest::get(url("/slow"));
            else if (form == QLatin1String("post"))
                future = WebRequest::post(url("/slow"), QStringLiteral("a=1"));
            else
                future = WebRequest::perform(QNetworkRequest(QUrl(url("/slow"))));
            QVERIFY(settle(future));
            error = failureOf(future);
        }
        // Elapsed time is read once, so both bounds below check the same moment.
        const qint64 elapsed = clock.elapsed();
        QVERIFY(error);
        QCOMPARE(error->code(), WebError::Code::TimedOut);
        QVERIFY2(elapsed >= 250, "gave up before the default time-out");
        // Without the scope the default is ten seconds.
        QVERIFY2(elapsed < 9000, "did not give up at the default time-out");
    }

    // A time-out of the request's own wins over the default.
    void aRequestsOwnTimeoutWins()
    {
        m_server->route("/slow", { 200, {}, {}, true, -1 });
        // With a 50 s default, a failure near 300 ms can only come from the request's own transfer
        // time-out.
        const tavrin::ScopedWebRequestTimeout generous(50s);
        QNetworkRequest request { QUrl(url("/slow")) };
        // setTransferTimeout takes milliseconds.
        request.setTransferTimeout(300);
        QElapsedTimer clock;
        clock.start();
        auto future = WebRequest::perform(request);
        QVERIFY(settle(future));
        const auto error = failureOf(future);
        QVERIFY(error);
        QCOMPARE(error->code(), WebError::Code::TimedOut);
        // 25 s is half the default, so finishing sooner shows the default was not used.
        QVERIFY(clock.elapsed() < 25000);
    }

    void requestsShareNoCookiesAndAskForFreshAnswers()
    {
        m_server->route("/page",
            answer(200, "cached?", { { "Set-Cookie", "session=1; Path=/" }, { "Cache-Control", "max-age=3600" } }));
        // The first answer sets a cookie and allows an hour of caching, so a second fetch could
        // send the cookie back or be served from a cache.
        for (int i = 0; i < 2; ++i) {
            auto future = WebRequest::fetch(url("/page"));
            QVERIFY(settle(future));
            QCOMPARE(future.result().data, QByteArray("cached?"));
        }
        // Both fetches reached the server, so neither was answered from a cache.
        QCOMPARE(m_server->requests().size(), 2);
        for (const HttpTestServer::Request &request : m_server->requests()) {
            // On failure, the message shows the cookie that was sent.
            QVERIFY2(!request.hasHeader("cookie"), request.header("cookie").constData());
            // Every request has to ask for a fresh answer.
            QCOMPARE(request.header("cache-control"), QByteArray("no-cache"));
        }
    }

    void unbuildableUrlFailsAtOnce_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("unknown scheme") << "gopherx://127.0.0.1/";
        // Without a scheme, the text is not a URL that fetch can use.
        QTest::newRow("no scheme") << "files/helper.json";
    }

    void unbuildableUrlFailsAtOnce()
    {
        QFETCH(QString, text);
        // fetch still returns a future for these texts, and the failure is delivered through it
        // rather than thrown.
        auto future = WebRequest::fetch(text);
        QVERIFY(settle(future));
        const auto error = failureOf(future);
        QVERIFY(error);
        QCOMPARE(error->code(), WebError::Code::UnsupportedUrl);
    }

    void requestShape_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<std::optional<QString>>("body");
        QTest::addColumn<WebRequest::Headers>("headers");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("contentType"); // empty: no such header
        QTest::addColumn<QByteArray>("sentBody");
        // none means no body at all, which differs from text(""), an empty body.
        const std::optional<QString> none;
        const auto text = [](const char *s) { return std::optional<QString>(QString::fromUtf8(s)); };
        const WebRequest::Headers noHeaders;
        const WebRequest::Headers textPlain { { "Content-Type", "text/plain" } };
        // A post without a body sends no Content-Type.
        QTest::newRow("post without body")
            << "post" << none << noHeaders << QByteArray("POST") << QByteArray() << QByteArray();
        QTest::newRow("post with form body")
            << "post" << text("a=1&b=%C3%BC") << noHeaders << QByteArray("POST")
            << QByteArray("application/x-www-form-urlencoded") << QByteArray("a=1&b=%C3%BC");
        // An empty body still gets the form type, which separates this row from the body-less one.
        QTest::newRow("post with an empty body") << "post" << text("") << noHeaders << QByteArray("POST")
                                                 << QByteArray("application/x-www-form-urlencoded") << QByteArray();
        // The caller's Content-Type is added after the form type, and the server sees both values
        // joined by a comma.
        QTest::newRow("post header adds to the form type")
            << "post" << text("a=1") << textPlain << QByteArray("POST")
            << QByteArray("application/x-www-form-urlencoded,text/plain") << QByteArray("a=1");
        QTest::newRow("put with a header")
            << "put" << none << textPlain << QByteArray("PUT") << QByteArray("text/plain") << QByteArray();
        QTest::newRow("delete") << "delete" << none << noHeaders << QByteArray("DELETE") << QByteArray()
                                << QByteArray();
        // Any other kind is passed to request as the method name.
        QTest::newRow("custom method") << "PATCH" << none << noHeaders << QByteArray("PATCH") << QByteArray()
                                       << QByteArray();
    }

    void requestShape()
    {
        QFETCH(QString, kind);
        QFETCH(std::optional<QString>, body);
        QFETCH(WebRequest::Headers, headers);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, sentBody);
        // The 201 status proves that the route answered, not some default.
        m_server->route("/r", answer(201, "ok"));
        const QString target = url("/r");
        QFuture<WebResponse> future;
        if (kind == QLatin1String("post"))
            future = WebRequest::post(target, body, headers);
        else if (kind == QLatin1String("put"))
            future = WebRequest::put(target, headers);
        else if (kind == QLatin1String("delete"))
            future = WebRequest::delete_(target, headers);
        else
            future = WebRequest::request(kind, target, headers);
        QVERIFY(settle(future));
        QCOMPARE(future.result().statusCode, std::optional<int>(201));
        const HttpTestServer::Request &seen = m_server->requests().first();
        QCOMPARE(seen.method, method);
        // Presence is checked on its own, since a missing header and an empty value both compare
        // as an empty QByteArray.
        QCOMPARE(seen.hasHeader("content-type"), !contentType.isEmpty());
        QCOMPARE(seen.header("content-type"), contentType);
        QCOMPARE(seen.body, sentBody);
    }

    void repeatedHeaderKeepsBothValues()
    {
        // Headers is a list, so both X-Tag values are sent; the unrelated header between them
        // makes the repeats non-adjacent.
        auto future = WebRequest::get(url("/h"), { { "X-Tag", "one" }, { "X-Other", "x" }, { "X-Tag", "two" } });
        QVERIFY(settle(future));
        // The server joins the repeated values in the order they were given.
        QCOMPARE(m_server->requests().first().header("x-tag"), QByteArray("one,two"));
    }

    void performSendsTheRequestAsGiven()
    {
        m_server->route("/ready", answer(200, "fine"));
        QNetworkRequest request(QUrl(url("/ready")));
        request.setRawHeader("X-Ready", "1");
        // perform sends the prepared request with the given verb and keeps its raw headers.
        auto future = WebRequest::perform(request, "OPTIONS");
        QVERIFY(settle(future));
        QCOMPARE(future.result().data, QByteArray("fine"));
        QCOMPARE(m_server->requests().first().method, QByteArray("OPTIONS"));
        QCOMPARE(m_server->requests().first().header("x-ready"), QByteArray("1"));
    }

    void ping_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("success");
        QTest::newRow("200") << 200 << true;
        // 299 succeeds and 300 does not, so success is the 2xx range.
        QTest::newRow("299") << 299 << true;
        QTest::newRow("300") << 300 << false;
        QTest::newRow("404") << 404 << false;
    }

    void ping()
    {
        QFETCH(int, status);
        QFETCH(bool, success);
        m_server->route("/", answer(status, "body"));
        auto future = WebRequest::ping(url("/"), 5);
        QVERIFY(settle(future));
        const PingResult result = future.result();
        QCOMPARE(result.isSuccess, success);
        // The response time has to be non-negative and below 10.
        QVERIFY(result.responseTime >= 0 && result.responseTime < 10);
        // ping sends HEAD, so no body is fetched.
        QCOMPARE(m_server->requests().first().method, QByteArray("HEAD"));
    }

    void pingOfAClosedPortFails()
    {
        auto future = WebRequest::ping(QStringLiteral("http://127.0.0.1:%1/").arg(quenbytest::closedPort()), 5);
        QVERIFY(settle(future));
        // Any WebError passes here; the error code is not checked.
        QVERIFY(failureOf(future));
    }

    void isReachable_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("reachable");
        QTest::newRow("200") << "/ok" << true;
        QTest::newRow("500") << "/broken" << false;
        // A 2000-byte answer with status 200 is reachable despite the 1000-byte limit.
        QTest::newRow("200 larger than the limit") << "/big" << true;
        QTest::newRow("500 larger than the limit") << "/bigbroken" << false;
        // A closed port and an unbuildable URL have to resolve to false, since result() below
        // would throw on a stored WebError.
        QTest::newRow("closed port") << "closed" << false;
        QTest::newRow("unbuildable") << "" << false;
    }

    void isReachable()
    {
        QFETCH(QString, path);
        QFETCH(bool, reachable);
        m_server->route("/ok", answer(200, "ok"));
        m_server->route("/broken", answer(500, "no"));
        m_server->route("/big", answer(200, QByteArray(2000, 'x')));
        m_server->route("/bigbroken", answer(500, QByteArray(2000, 'x')));
        const tavrin::ScopedWebResponseSizeLimit limit(1000);
        QString target = path;
        // Paths go to the test server, the "closed" marker to a closed port, and anything else is
        // used as it stands.
        if (path.startsWith(QLatin1Char('/')))
            target = m_server->baseUrl() + path;
        else if (path == QLatin1String("closed"))
            target = QStringLiteral("http://127.0.0.1:%1/").arg(quenbytest::closedPort());
        auto future = WebRequest::isReachable(target, 5);
        QVERIFY(settle(future));
        QCOMPARE(future.result(), reachable);
    }
};

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(WebRequestTest)
#include "webrequest_test.moc"
