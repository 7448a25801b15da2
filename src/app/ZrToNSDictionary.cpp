/*
 * Creates bags that drop each value given; a caller keeping one past the pool drain must retain
 * it.
 */
#include "app/ZrToNSDictionary.h"

ZrToNSDictionary* ZrToNSDictionary::create() {
    ZrToNSDictionary* bag = new ZrToNSDictionary();
    bag->autorelease();
    return bag;
}

void ZrToNSDictionary::setObject(const std::string&, const std::string&) {}

void ZrToNSDictionary::setObject(double, const std::string&) {}

void ZrToNSDictionary::setObject(bool, const std::string&) {}
