#include "loopback_server.h"
#include "support.h"

#include <kestrel/localization/resource_bundle.h>
#include <kestrel/platform/linux/curl_geocoder.h>
#include <kestrel/platform/linux/nominatim.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace kestrel {
namespace {

using platform::GeocodingServer;
using test::LoopbackServer;
using ::testing::HasSubstr;
using ::testing::Not;

struct Outcome {
    std::optional<std::vector<Placemark>> placemarks;
    std::optional<PlatformError> error;
};

const PostalAddress someAddress{.street = "Zürich & Söhne #1", .city = "Bern"};

constexpr auto answerOfServer = R"([
  {"place_id": 1, "lat": "46.9482713", "lon": "7.4514512", "name": "Käfigturm", "display_name": "Käfigturm, Bern",
   "address": {"tourism": "Käfigturm", "house_number": "3", "road": "Marktgasse", "suburb": "Altstadt", "town": "Bern",
               "county": "Verwaltungskreis", "state": "Bern/Berne", "postcode": "3011", "country": "Schweiz",
               "country_code": "ch"}},
  {"lat": "91", "lon": "7", "name": "beyond the pole"},
  {"lat": "12 apples", "lon": "7", "name": "no number"},
  {"lon": "7", "name": "half a place"},
  {"lat": 51.5034, "lon": -0.1276, "name": "", "display_name": "10 Downing Street, London",
   "address": {"house_number": "10", "road": "Downing Street", "city": "London", "country_code": "gb"}},
  {"lat": "-33", "lon": "-180", "display_name": "At sea", "address": null, "extra": {"a": [1, {"b": null}]}}])";

class AGeocoder : public ::testing::Test {
  protected:
    static std::unique_ptr<GeocoderProtocol> geocoderFor(const std::string& url, double timeout = 20,
                                                         const std::string& language = "") {
        return platform::makeGeocoder({.baseURL = *URL::parse(url), .timeout = timeout, .language = language});
    }
    static Outcome geocode(GeocoderProtocol& geocoder, const PostalAddress& address = someAddress) {
        std::optional<Outcome> outcome;
        geocoder.geocodePostalAddress(address, [&](auto placemarks, auto error) {
            EXPECT_FALSE(outcome) << "once";
            outcome = Outcome{std::move(placemarks), std::move(error)};
        });
        EXPECT_FALSE(outcome) << "later";
        EXPECT_TRUE(test::runUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(Outcome());
    }
    static void expectError(const Outcome& outcome, GeocodingErrorCode code, const std::string& description) {
        EXPECT_FALSE(outcome.placemarks);
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->domain, geocodingErrorDomain);
        EXPECT_EQ(outcome.error->code, static_cast<std::int64_t>(code));
        EXPECT_THAT(outcome.error->localizedDescription, HasSubstr(description));
    }
    /// Asks a server that answers like that.
    static Outcome answered(int status, const std::string& body, const std::string& headers = "") {
        const LoopbackServer server(
            [&](const auto&, const auto& connection) { connection.answer(status, body, headers); });
        return geocode(*geocoderFor(server.url()));
    }
};

TEST_F(AGeocoder, asksForTheAddressAndGivesBackThePlacesInOrder) {
    const LoopbackServer server([](const auto&, const auto& connection) { connection.answer(200, answerOfServer); });
    platform::setApplicationIdentity({.identifier = "com.example.Crm\r\nEvil: 1"});
    ResourceBundle::setPreferredLanguages({"de_AT.UTF-8", "C", "fr"});
    const auto geocoder = geocoderFor(server.url() + "/nominatim/?key=a%20b#part");
    const auto outcome = geocode(*geocoder, {.street = "Zürich & Söhne #1\nHinterhaus",
                                             .subLocality = "not asked for",
                                             .city = "Bern",
                                             .subAdministrativeArea = "Kreis",
                                             .state = "BE",
                                             .postalCode = "3011",
                                             .country = "Switzerland",
                                             .isoCountryCode = "CH"});
    ASSERT_FALSE(outcome.error) << outcome.error->localizedDescription;
    EXPECT_EQ(
        outcome.placemarks,
        (std::vector<Placemark>{{.coordinate = {.latitude = 46.9482713, .longitude = 7.4514512},
                                 .name = "Käfigturm",
                                 .address = {.street = "Marktgasse 3",
                                             .subLocality = "Altstadt",
                                             .city = "Bern",
                                             .subAdministrativeArea = "Verwaltungskreis",
                                             .state = "Bern/Berne",
                                             .postalCode = "3011",
                                             .country = "Schweiz",
                                             .isoCountryCode = "CH"}},
                                {.coordinate = {.latitude = 51.5034, .longitude = -0.1276},
                                 .name = "10 Downing Street",
                                 .address = {.street = "10 Downing Street", .city = "London", .isoCountryCode = "GB"}},
                                {.coordinate = {.latitude = -33, .longitude = -180}, .name = "At sea"}}));
    ASSERT_EQ(server.requests().size(), 1U);
    const auto request = server.requests().front();
    EXPECT_TRUE(
        request.starts_with("GET /nominatim/search?key=a%20b&format=jsonv2&addressdetails=1&limit=5"
                            "&street=Z%C3%BCrich%20%26%20S%C3%B6hne%20%231%2C%20Hinterhaus&city=Bern"
                            "&county=Kreis&state=BE&postalcode=3011&countrycodes=ch HTTP/1.1\r\n"))
        << request;
    EXPECT_THAT(request, HasSubstr("\r\nAccept-Language: de-AT, fr;q=0.9\r\n"));
    EXPECT_THAT(request, HasSubstr("\r\nUser-Agent: com.example.Crm--Evil--1 KestrelService/"));

    EXPECT_FALSE(geocode(*geocoderFor(server.url(), 20, "pt_BR")).error);
    EXPECT_THAT(server.requests().back(), HasSubstr("\r\nAccept-Language: pt-BR\r\n"));
    platform::setApplicationIdentity({});
    ResourceBundle::setPreferredLanguages({});
}

TEST_F(AGeocoder, saysThatThereIsNoSuchPlace) {
    expectError(answered(200, " [ ] "), GeocodingErrorCode::foundNoResult, "not found");
    const LoopbackServer server([](const auto&, const auto& connection) { connection.answer(200, "[]"); });
    expectError(geocode(*geocoderFor(server.url()), {.street = " \n"}), GeocodingErrorCode::foundNoResult, "not found");
    EXPECT_EQ(server.requests().size(), 0U) << "nothing to ask for";
}

TEST_F(AGeocoder, saysWhatIsWrongWithTheAnswer) {
    for (const auto* body :
         {"", "<html>", "{}", "[{]", "[1]", "[null]", R"({"error":"x"})", R"([{"lat":"91","lon":"0"}])",
          R"([{"lat":"nan","lon":"0"}])", "[] x", "[{\"lat\":\"\xff\"}]"}) {
        expectError(answered(200, body), GeocodingErrorCode::network, "server 127.0.0.1:");
    }
    expectError(answered(200, std::string(100'000, '[')), GeocodingErrorCode::network, "makes no sense");

    for (const auto& [status, code] : {std::pair(500, GeocodingErrorCode::network),
                                       {404, GeocodingErrorCode::network},
                                       {403, GeocodingErrorCode::denied},
                                       {429, GeocodingErrorCode::denied}}) {
        const auto outcome = answered(status, answerOfServer);
        expectError(outcome, code, "HTTP status " + std::to_string(status));
        EXPECT_EQ(outcome.error->userInfo.at("HTTPStatus"), PlatformError::Value(std::int64_t{status}));
    }
    expectError(answered(200, std::string(5 << 20, ' ')), GeocodingErrorCode::network, "too large");
    expectError(answered(302, "", "Location: /search\r\n"), GeocodingErrorCode::network, "redirects");
    expectError(answered(302, "", "Location: file:///etc/passwd\r\n"), GeocodingErrorCode::network,
                "Protocol \"file\"");
}

TEST_F(AGeocoder, saysWhyTheServerWasNotReached) {
    std::string closed;
    {
        const LoopbackServer server([](const auto&, const auto&) {});
        closed = server.url();
    }
    expectError(geocode(*geocoderFor(closed)), GeocodingErrorCode::network,
                "server " + closed.substr(7) + " could not");
    expectError(geocode(*geocoderFor("http://user:secret@host.invalid:81")), GeocodingErrorCode::network,
                "server host.invalid:81 could not");
    expectError(geocode(*geocoderFor("ftp://127.0.0.1")), GeocodingErrorCode::network, "Protocol \"ftp\"");
    const LoopbackServer silent([](const auto&, const auto& connection) { (void)connection.waitForEnd(); });
    expectError(geocode(*geocoderFor(silent.url(), 0.1)), GeocodingErrorCode::network, "timed out");
    const LoopbackServer rude([](const auto&, const auto& connection) { connection.send("HTTP/1.1 200 OK\r\nCont"); });
    expectError(geocode(*geocoderFor(rude.url())), GeocodingErrorCode::network, "127.0.0.1");
}

TEST_F(AGeocoder, closesTheConnectionAndDoesNotCallBackWhenItIsCancelled) {
    std::atomic<int> ended = 0;
    const LoopbackServer server([&](const auto&, const auto& connection) {
        connection.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n[");
        if (connection.waitForEnd()) ++ended;
    });
    const auto fail = [](const auto&, const auto&) { ADD_FAILURE() << "it was cancelled"; };
    auto geocoder = geocoderFor(server.url());
    geocoder->geocodePostalAddress(someAddress, fail);
    geocoder->geocodePostalAddress(someAddress, fail);
    EXPECT_TRUE(test::runUntil([&] { return server.requests().size() == 2; }));
    geocoder->cancelGeocode();
    EXPECT_TRUE(test::runUntil([&] { return ended == 2; }));

    geocoder->geocodePostalAddress(someAddress, fail);
    EXPECT_TRUE(test::runUntil([&] { return server.requests().size() == 3; }));
    geocoder.reset();
    EXPECT_TRUE(test::runUntil([&] { return ended == 3; }));

    // Before it has begun, and what never asks a server.
    geocoder = geocoderFor(server.url());
    geocoder->geocodePostalAddress(someAddress, fail);
    geocoder->geocodePostalAddress({}, fail);
    geocoder->cancelGeocode();
    geocoder->cancelGeocode();
    geocoder->geocodePostalAddress({}, fail);
    geocoder = nullptr;
    test::runFor(0.05);
}

TEST_F(AGeocoder, mayBeDestroyedAndAskAgainInsideItsAnswer) {
    const LoopbackServer server([](const auto&, const auto& connection) { connection.answer(200, answerOfServer); });
    auto geocoder = geocoderFor(server.url());
    int answers = 0;
    geocoder->geocodePostalAddress(someAddress, [&](const auto&, const auto&) {
        ++answers;
        geocoder->geocodePostalAddress(someAddress, [&](const auto& places, const auto&) {
            EXPECT_TRUE(places);
            ++answers;
            geocoder.reset();
        });
    });
    EXPECT_TRUE(test::runUntil([&] { return geocoder == nullptr; }));
    EXPECT_EQ(answers, 2);
}

TEST_F(AGeocoder, asksTheServerOfThePreferences) {
    const test::TemporaryFolder scratch;
    const test::Variable configured("XDG_CONFIG_HOME", scratch.path().native());
    const auto geocoder = platform::makeGeocoder();
    expectError(geocode(*geocoder), GeocodingErrorCode::locationUnknown, "GeocodingServer");
    const LoopbackServer server([](const auto&, const auto& connection) { connection.answer(200, answerOfServer); });
    ASSERT_TRUE(platform::standardUserDefaults()->set(platform::geocodingServerKey, server.url()));
    EXPECT_TRUE(geocode(*geocoder).placemarks);
    ASSERT_TRUE(platform::standardUserDefaults()->removeObject(platform::geocodingServerKey));
}

}  // namespace
}  // namespace kestrel
