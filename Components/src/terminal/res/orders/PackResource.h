/*
 * Gives the texts of the order packs their numbers, which the table in PackResources.cpp binds to
 * words. Code asks for a text by its number, so a number added here needs a row there too. String
 * numbers are shared with the other areas: check theirs before taking a new one.
 */
#pragma once
// Texts of the order packs' views and of the ticket's pack menu.

// "Пакеты заявок".
constexpr unsigned IDS_PACKS_TITLE = 40431;
constexpr unsigned IDS_PACKS_NAME = 40432;
constexpr unsigned IDS_PACKS_CREATED = 40433;
constexpr unsigned IDS_PACKS_CHANGED = 40434;
constexpr unsigned IDS_PACKS_NAME_LABEL = 40435;
constexpr unsigned IDS_PACKS_SEND = 40436;
constexpr unsigned IDS_PACKS_CREATE = 40437;
constexpr unsigned IDS_PACKS_OPEN = 40438;
constexpr unsigned IDS_PACKS_CANCEL = 40439;
constexpr unsigned IDS_PACKS_INSERT = 40440;
// From here on the numbers leave the run 40431 to 40440, so the next free one cannot be found by
// counting up.
constexpr unsigned IDS_PACKS_NEW = 40371;
constexpr unsigned IDS_PACKS_DELETE = 40247;
constexpr unsigned IDS_PACKS_DELETE_QUESTION = 40092;
constexpr unsigned IDS_PACKS_ATTENTION = 40015;
// "Пакет заявок - name".
constexpr unsigned IDS_PACK_TITLE = 40563;
constexpr unsigned IDS_PACK_ADD = 40245;
constexpr unsigned IDS_PACK_COPY = 40534;
constexpr unsigned IDS_PACK_SEND_ALL = 40560;
constexpr unsigned IDS_PACK_EDIT = 40372;
constexpr unsigned IDS_PACK_DELETE_ALL = 40561;
constexpr unsigned IDS_PACK_MOVE = 40562;
constexpr unsigned IDS_PACK_DELETE_ALL_QUESTION = 40564;
constexpr unsigned IDS_PACK_CLIENT = 40143;
constexpr unsigned IDS_PACK_ACCOUNT = 40144;
constexpr unsigned IDS_PACK_MARKET = 40142;
constexpr unsigned IDS_PACK_INSTRUMENT = 40145;
constexpr unsigned IDS_PACK_DIRECTION = 40288;
// IDS_ORDER_PRICE_TIP has this number too, so the word "Цена" serves both.
constexpr unsigned IDS_PACK_PRICE = 40147;
constexpr unsigned IDS_PACK_VOLUME = 40559;
// The pack menus.
constexpr unsigned IDS_PACK_TO_NEW = 40565;
constexpr unsigned IDS_PACK_TO_PACK = 40619;
