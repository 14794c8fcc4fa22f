#include "masterfiles/addressplaces.h"

#include "support/qstringprinting.h"

#include <gtest/gtest.h>

using namespace tresvia;

namespace {

// Two countries; Venezuela with two states, Miranda with two cities.
AddressPlaces places()
{
    AddressPlaces address;
    address.setPlaces(0, {{{1}, QStringLiteral("Venezuela")}, {{2}, QStringLiteral("Colombia")}});
    address.setPlaces(1, {{{1, 1}, QStringLiteral("Distrito Capital")}, {{1, 2}, QStringLiteral("Miranda")},
                          {{2, 1}, QStringLiteral("Norte de Santander")}});
    address.setPlaces(2, {{{1, 1, 1}, QStringLiteral("Caracas")}, {{1, 2, 1}, QStringLiteral("Los Teques")},
                          {{1, 2, 2}, QStringLiteral("Guarenas")}});
    address.setPlaces(3, {{{1, 2, 2, 1}, QStringLiteral("Plaza")}});
    return address;
}

// "key=name" of what a level offers.
std::vector<QString> offers(const AddressPlaces& address, int level)
{
    std::vector<QString> shown;
    for (const AddressPlaces::Offer& offer : address.offered(level))
        shown.push_back(QString::number(offer.key) + QLatin1Char('=') + offer.name);
    return shown;
}

TEST(AddressPlaces, EachLevelOffersThePlacesUnderTheOneAbove)
{
    AddressPlaces address = places();
    address.setStoredKey(0, 1);
    address.setStoredKey(1, 2);
    EXPECT_EQ(offers(address, 1), (std::vector<QString>{QStringLiteral("1=Distrito Capital"), QStringLiteral("2=Miranda")}));
    EXPECT_EQ(offers(address, 2), (std::vector<QString>{QStringLiteral("1=Los Teques"), QStringLiteral("2=Guarenas")}));
    EXPECT_TRUE(offers(address, 3).empty()) << "no city chosen";
}

TEST(AddressPlaces, AStoredKeyNotUnderItsParentIsKeptAndOfferedByItsNumber)
{
    const struct {
        std::array<int, 4> stored;
        int level;
        std::vector<QString> offered;
    } cases[] = {
        // Caracas's key under Miranda is Los Teques: it is found there, nothing to add.
        {{1, 2, 1, 0}, 2, {QStringLiteral("1=Los Teques"), QStringLiteral("2=Guarenas")}},
        {{1, 2, 7, 0}, 2, {QStringLiteral("1=Los Teques"), QStringLiteral("2=Guarenas"), QStringLiteral("7=7")}},
        {{1, 3, 0, 0}, 1, {QStringLiteral("1=Distrito Capital"), QStringLiteral("2=Miranda"), QStringLiteral("3=3")}},
        {{9, 1, 0, 0}, 0, {QStringLiteral("1=Venezuela"), QStringLiteral("2=Colombia"), QStringLiteral("9=9")}},
        {{9, 1, 0, 0}, 1, {QStringLiteral("1=1")}},  // a country nobody knows has no states
    };
    for (const auto& c : cases) {
        AddressPlaces address = places();
        for (int level = 0; level < AddressPlaces::Levels; ++level)
            address.setStoredKey(level, c.stored[level]);
        EXPECT_EQ(offers(address, c.level), c.offered) << c.stored[0] << c.stored[1] << c.stored[2] << " level " << c.level;
        EXPECT_EQ(address.key(c.level), c.stored[c.level]);
    }
}

TEST(AddressPlaces, OnlyAChangedChoiceClearsTheLevelsBelow)
{
    AddressPlaces address = places();
    for (int level = 0; level < AddressPlaces::Levels; ++level)
        address.setStoredKey(level, std::array{1, 2, 2, 1}[level]);
    const auto keys = [&] { return std::array{address.key(0), address.key(1), address.key(2), address.key(3)}; };
    address.choose(1, 2);
    EXPECT_EQ(keys(), (std::array{1, 2, 2, 1})) << "the same state";
    address.choose(2, 1);
    EXPECT_EQ(keys(), (std::array{1, 2, 1, 0}));
    address.choose(0, 2);
    EXPECT_EQ(keys(), (std::array{2, 0, 0, 0}));
}

}  // namespace
