/*
 * A game profile: the engine player plus statistics, hearts and an in-app-purchase flag, each
 * stored as XML (loadXml/saveXml) or as a binary record (read/write) that extends the base class's
 * format. Both readers end with health.afterReading, which brings the hearts into range and
 * resumes their clock, even when the data held no hearts. The copy operations point health.owner
 * back at the new profile.
 */
#include "game/core/gcPlayer.h"

#include "engine/core/KCLocalization.h"
#include "engine/core/NumberText.h"
#include "engine/core/XmlValues.h"
#include "engine/kit/BinaryFields.h"
#include "engine/kit/KCPlayerManager.h"

#include <pugixml.hpp>

using namespace KEV;

gcPlayer::gcPlayer()
{
    statistics.init();
    // The hearts read their maximum from their owner's items, so they must point at this profile.
    health.owner = this;
}

gcPlayer::gcPlayer(const gcPlayer& other)
    : KCPlayer(other), statistics(other.statistics), health(other.health),
      inappBought(other.inappBought)
{
    // Copying health also copies the source's owner pointer; without this reset the copy's heart
    // maximum would come from the source profile.
    health.owner = this;
}

gcPlayer& gcPlayer::operator=(const gcPlayer& other)
{
    KCPlayer::operator=(other);
    statistics = other.statistics;
    health = other.health;
    health.owner = this;
    inappBought = other.inappBought;
    return *this;
}

void gcPlayer::loadXml(const pugi::xml_node& element)
{
    KCPlayer::loadXml(element);
    inappBought = readFlag(element.attribute("inapp_bought"));

    // With no health element the hearts keep their current values, which afterReading still brings
    // into range.
    if (pugi::xml_node hearts = element.child("health")) {
        health.increment = readFlag(hearts.attribute("increment"));
        health.count = readInt(hearts.attribute("count").value());
        health.countdown = parseDoublePart(hearts.attribute("countdown").value());
        health.period =
            truncateSeconds(parseDoublePart(hearts.attribute("time_refill_heart").value()));
        health.refillQueue.clear();
        // Each element child, whatever its name, adds one refill time in file order, which is the
        // oldest-first order saveXml writes.
        for (pugi::xml_node lost = hearts.first_child(); lost; lost = lost.next_sibling())
            if (lost.type() == pugi::node_element)
                health.refillQueue.push_back(parseInt64Part(lost.attribute("value").value()));
    }
    health.afterReading();
    if (pugi::xml_node list = element.child("statistic"))
        statistics.load(list);
    // Statistics are finished off too, whether or not a statistic list was present.
    statistics.afterReading();
}

void gcPlayer::saveXml(pugi::xml_node element) const
{
    KCPlayer::saveXml(element);
    element.append_attribute("inapp_bought").set_value(flagText(inappBought));

    pugi::xml_node hearts = element.append_child("health");
    hearts.append_attribute("increment").set_value(flagText(health.increment));
    hearts.append_attribute("count").set_value(std::to_string(health.count).c_str());
    hearts.append_attribute("countdown").set_value(toString(health.countdown).c_str());
    // Whole 64-bit numbers: times past 2038 must not wrap.
    hearts.append_attribute("time_refill_heart").set_value(std::to_string(health.period).c_str());
    for (int64_t time : health.refillQueue)
        hearts.append_child("lost_name").append_attribute("value").set_value(
            std::to_string(time).c_str());

    // Only what differs from a new profile's statistics, which reading
    // starts from: a profile with none of its own writes none.
    pugi::xml_node list = element.append_child("statistic");
    statistics.saveChanged(list);
    if (!list.first_child())
        element.remove_child(list);
}

void gcPlayer::read(std::istream& in)
{
    KCPlayer::read(in);
    // Each field is taken only when it could be read, so a record that ends early leaves the later
    // fields as they were, and afterReading then brings them into range.
    uint8_t flag = 0;
    if (binary::readU8(in, flag))
        inappBought = flag != 0;
    if (binary::readU8(in, flag))
        health.increment = flag != 0;
    uint32_t count = 0;
    // Stored unsigned and cast to signed: a stored value above INT32_MAX comes back negative and
    // is left for afterReading.
    if (binary::readU32(in, count))
        health.count = static_cast<int32_t>(count);
    binary::readF64(in, health.countdown);
    uint64_t period = 0;
    if (binary::readU64(in, period))
        health.period = static_cast<int64_t>(period);
    uint32_t queued = 0;
    // The queue is cleared only when a count was read; with none, queued stays 0 and the old queue
    // is kept.
    if (binary::readU32(in, queued))
        health.refillQueue.clear();
    // The stated number of times is only read up to the end of the record.
    for (uint32_t i = 0; i < queued; ++i) {
        uint64_t time = 0;
        // A record that ends early keeps the times read so far: a stated 5 with only 2 times
        // present gives a queue of 2.
        if (!binary::readU64(in, time))
            break;
        health.refillQueue.push_back(static_cast<int64_t>(time));
    }
    health.afterReading();
}

void gcPlayer::write(std::ostream& out) const
{
    KCPlayer::write(out);
    // Fields go out in exactly the order read takes them in, so any change here must be matched
    // there.
    binary::writeU8(out, inappBought ? 1 : 0);
    binary::writeU8(out, health.increment ? 1 : 0);
    binary::writeU32(out, static_cast<uint32_t>(health.count));
    binary::writeF64(out, health.countdown);
    binary::writeU64(out, static_cast<uint64_t>(health.period));
    binary::writeU32(out, static_cast<uint32_t>(health.refillQueue.size()));
    for (int64_t time : health.refillQueue)
        binary::writeU64(out, static_cast<uint64_t>(time));
}

gcPlayer* gcCurrentPlayer(const KCPlayerManager& manager)
{
    // Null when there is no current player or when the current one is not a gcPlayer.
    return dynamic_cast<gcPlayer*>(manager.current());
}
