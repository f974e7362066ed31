// The menu table: one row per menu id (0..68), each a list of entries (text id plus the
// display flags of MenuItems.h) ended by MI_END. The pages change the table in place while
// the game runs (lock flags, hidden entries, rewritten messages); ResetMenuItems gives back
// the table as the program starts.
//
// Row 55 (the server list) is drawn and touched by its page's own hit test, which reads no
// entry; it holds the column headers, the refresh and join labels the page draws, and the
// back button as its one bottom button.
#include <cstring>

#include "game/Main.h"

namespace {
// Short names of the entry flags for the rows below.
const int MI_BOTTOM = Main::MENU_BOTTOM_BUTTON;
// In the starting rows this flag comes together with MI_LEFT: on entries 143 and 144 of row 64 and
// on 1726 to 1728 of row 60.
const int MI_NO_ARROW = Main::MENU_NO_ARROW;
// The starting rows set this flag only together with MI_HIDDEN, as on 1688 in row 1 or on six
// entries of row 20. The two are separate bits, so code that brings such an entry into use has to
// clear both; clearing one leaves the other in force.
const int MI_DISABLED = Main::MENU_DISABLED;
// A hidden entry still takes up its slot, so the entries after it keep their index whether it is
// shown or not. In row 1 the hidden 1688 sits at index 4, and the button with text 8 stays at
// index 5 either way. Row 60 relies on this too: its first six slots are hidden entries with text
// id 0, and 1726 starts at index 6.
const int MI_HIDDEN = Main::MENU_HIDDEN;
const int MI_WRAPPED = Main::MENU_WRAPPED;
const int MI_LEFT = Main::MENU_LEFT_ALIGNED;
// The entry keeps its text id under this flag, so the id can still be read from the table. Row 56
// sets it without MI_BOTTOM on entries 1 and 11, so it does not by itself mark a bottom button.
const int MI_NO_TEXT = Main::MENU_NO_TEXT;
// This is two bits, so a test for a bottom button has to mask with MI_BOTTOM alone. Comparing
// against the whole of MI_BUTTON would miss entries such as 54 in row 61 or 104 in row 63, which
// are bottom buttons without MI_NO_TEXT.
const int MI_BUTTON = MI_BOTTOM | MI_NO_TEXT;  // a bottom button drawn as its frame only
// As -1 has every bit set, masking it with any flag gives a match. A loop over a row must
// therefore compare the whole value with MI_END before it tests flags or extracts the text id, or
// the terminator looks like a hidden, disabled button.
const int MI_END = -1;                         // row terminator
}

// A row's position is its menu id; the numbers in the margin are not checked, so a row inserted in
// the middle shifts each later id. Ids and flags share one int through bitwise or, so flag bits
// must stay clear of the text ids, which reach 1728 here and need 11 bits. Row 47 is the longest,
// with 54 texts, one button and the terminator, so kMenuRowLength must be at least 56. Margin
// notes must be block comments, since a line comment would swallow the joined lines after it. The
// blank line after row 68 ends the macro.
#define CORVANE_MENU_ROWS \
    /*  0 */ { \
        1, 49, 16, 11, 5, 8 | MI_BUTTON, \
        4 | MI_BUTTON | MI_LEFT, 10 | MI_BUTTON, MI_END, \
    }, \
    /*  1 */ { \
        1, 1684, 11, 1694, 1688 | MI_DISABLED | MI_HIDDEN, 8 | MI_BUTTON, \
        4 | MI_BUTTON | MI_LEFT, MI_END, \
    }, \
    /*  2 */ { \
        3, 5, 13, 168 | MI_BUTTON, MI_END, \
    }, \
    /*  3 */ { \
        31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 168 | MI_BUTTON, MI_END, \
    }, \
    /*  4 */ { \
        44, 45, 46, 47, 48, 168 | MI_BUTTON, MI_END, \
    }, \
    /*  5 */ { \
        32, 33, 168 | MI_BUTTON, MI_END, \
    }, \
    /*  6 */ { \
        34, 35, 36, 168 | MI_BUTTON, MI_END, \
    }, \
    /*  7 */ { \
        37, 38, 39, 40, 41, 168 | MI_BUTTON, MI_END, \
    }, \
    /*  8 */ { \
        42, 43, 168 | MI_BUTTON, MI_END, \
    }, \
    /*  9 */ { \
        236, 237, 238, 168 | MI_BUTTON, MI_END, \
    }, \
    /* 10 */ { \
        240, 182, 252, 225, 226, 12, 227, 168 | MI_BUTTON, MI_END, \
    }, \
    /* 11 */ { \
        263, 229, 230, 231, 232, 191, 168 | MI_BUTTON, MI_END, \
    }, \
    /* 12 */ { \
        233, 183, 192, 168 | MI_BUTTON, MI_END, \
    }, \
    /* 13 */ { \
        17, 18, 19, 20, 21, 22 | MI_DISABLED | MI_HIDDEN, 23 | MI_DISABLED | MI_HIDDEN, \
        168 | MI_BUTTON, MI_END, \
    }, \
    /* 14 */ { \
        186 | MI_WRAPPED, 187 | MI_WRAPPED, 228 | MI_WRAPPED, 181 | MI_BUTTON, MI_END, \
    }, \
    /* 15 */ { \
        207 | MI_WRAPPED, 208 | MI_WRAPPED, 209 | MI_WRAPPED, 210 | MI_WRAPPED, 211 | MI_WRAPPED, \
        212 | MI_WRAPPED, 213, 214, 215, 181 | MI_BUTTON, MI_END, \
    }, \
    /* 16 */ { \
        217 | MI_WRAPPED, 217 | MI_WRAPPED, 218 | MI_WRAPPED, 219 | MI_WRAPPED, 220 | MI_WRAPPED, \
        221 | MI_WRAPPED, 222, 181 | MI_BUTTON, MI_END, \
    }, \
    /* 17 */ { \
        195 | MI_WRAPPED, 196 | MI_WRAPPED, 197 | MI_WRAPPED, 198 | MI_WRAPPED, 199, 202, 204, \
        181 | MI_BUTTON, MI_END, \
    }, \
    /* 18 */ { \
        253, 265, 254, 266, 255, 267, 256, 268, 181 | MI_BUTTON, 171 | MI_BUTTON, MI_END, \
    }, \
    /* 19 */ { \
        177, 180, 179, 13, 178, 168 | MI_BUTTON, MI_END, \
    }, \
    /* 20 */ { \
        182, 252, 225, 226, 257 | MI_DISABLED | MI_HIDDEN, 259 | MI_DISABLED | MI_HIDDEN, \
        216 | MI_DISABLED | MI_HIDDEN, 206 | MI_DISABLED | MI_HIDDEN, \
        194 | MI_DISABLED | MI_HIDDEN, 227 | MI_DISABLED | MI_HIDDEN, 181 | MI_BUTTON, MI_END, \
    }, \
    /* 21 */ { \
        247 | MI_WRAPPED, 171, 172, 168 | MI_BUTTON | MI_HIDDEN, MI_END, \
    }, \
    /* 22 */ { \
        241 | MI_WRAPPED, 171, 172, 168 | MI_BUTTON | MI_HIDDEN, MI_END, \
    }, \
    /* 23 */ { \
        242 | MI_WRAPPED, 168 | MI_BUTTON, MI_END, \
    }, \
    /* 24 */ { \
        112 | MI_WRAPPED, 168 | MI_BUTTON, MI_END, \
    }, \
    /* 25 */ { \
        113 | MI_WRAPPED, 168 | MI_BUTTON, MI_END, \
    }, \
    /* 26 */ { \
        114 | MI_WRAPPED, 168 | MI_BUTTON, MI_END, \
    }, \
    /* 27 */ { \
        157 | MI_WRAPPED, 168 | MI_BUTTON, MI_END, \
    }, \
    /* 28 */ { \
        111 | MI_WRAPPED, 168 | MI_BUTTON, MI_END, \
    }, \
    /* 29 */ { \
        115 | MI_WRAPPED, 168 | MI_BUTTON, MI_END, \
    }, \
    /* 30 */ { \
        245 | MI_WRAPPED, 171, 172, 168 | MI_BUTTON | MI_HIDDEN, MI_END, \
    }, \
    /* 31 */ { \
        246 | MI_WRAPPED, 171, 172, 168 | MI_BUTTON | MI_HIDDEN, MI_END, \
    }, \
    /* 32 */ { \
        248 | MI_WRAPPED, 171, 172, 168 | MI_BUTTON | MI_HIDDEN, MI_END, \
    }, \
    /* 33 */ { \
        249 | MI_WRAPPED, 171, 172, 168 | MI_BUTTON | MI_HIDDEN, MI_END, \
    }, \
    /* 34 */ { \
        250 | MI_WRAPPED, 171, 172, 168 | MI_BUTTON | MI_HIDDEN, MI_END, \
    }, \
    /* 35 */ { \
        247 | MI_WRAPPED, 171, 172, 168 | MI_BUTTON | MI_HIDDEN, MI_END, \
    }, \
    /* 36 */ { \
        251 | MI_WRAPPED, 171, 172, 168 | MI_BUTTON | MI_HIDDEN, MI_END, \
    }, \
    /* 37 */ { \
        13, 14, 168 | MI_BUTTON, MI_END, \
    }, \
    /* 38 */ { \
        1568, 1567, 1565, 1569, 1570, 168 | MI_BUTTON, MI_END, \
    }, \
    /* 39 */ { \
        253, 265, 254, 266, 255, 267, 256, 268, 168 | MI_BUTTON, MI_END, \
    }, \
    /* 40 */ { \
        1617, 1608, 1618, 1609, 1619, 1610, 1626, 1616, 1566, 1607, 1620, 1611, 1621, 1612, 1622, \
        1613, 1623, 1614, 1624, 1615, 238, 1605, 168 | MI_BUTTON, MI_END, \
    }, \
    /* 41 */ { \
        1571, 1583, 1572, 1584, 1573, 1585, 1574, 1586, 1575, 1587, 1576, 1588, 1577, 1589, 1579, \
        1590, 1580, 1591, 1578, 1592, 1581, 1593, 1582, 1594, 168 | MI_BUTTON, MI_END, \
    }, \
    /* 42 */ { \
        1600, 1595, 1601, 1597, 1602, 1598, 1603, 1596, 1604, 1599, 168 | MI_BUTTON, MI_END, \
    }, \
    /* 43 */ { \
        1627, 1631, 1629, 1632, 1628, 1633, 1630, 1634, 168 | MI_BUTTON, MI_END, \
    }, \
    /* 44 */ { \
        1453, 1502, 168 | MI_BUTTON, MI_END, \
    }, \
    /* 45 */ { \
        244 | MI_WRAPPED, 171, 172, 168 | MI_BUTTON | MI_HIDDEN, MI_END, \
    }, \
    /* 46 */ { \
        1562, 1563, 1564, 168 | MI_BUTTON, MI_END, \
    }, \
    /* 47 */ { \
        1503, 1530, 1504, 1531, 1505, 1532, 1506, 1533, 1507, 1534, 1508, 1535, 1509, 1536, 1510, \
        1537, 1511, 1538, 1512, 1539, 1513, 1540, 1514, 1541, 1515, 1542, 1516, 1543, 1517, 1544, \
        1518, 1545, 1519, 1546, 1520, 1547, 1521, 1548, 1522, 1549, 1523, 1550, 1524, 1551, 1525, \
        1552, 1526, 1553, 1527, 1554, 1528, 1555, 1529, 1556, 181 | MI_BUTTON, MI_END, \
    }, \
    /* 48 */ { \
        1625, 340, 1625, 341, 1625, 342, 1625, 343, 1625, 344, 1625, 345, 1625, 346, 1625, 347, \
        168 | MI_BUTTON, MI_END, \
    }, \
    /* 49 */ { \
        31, 282, 32, 283, 33, 284, 34, 285, 35, 286, 36, 287, 37, 288, 38, 289, 39, 290, 40, 291, \
        41, 292, 42, 293, 43, 294, 168 | MI_BUTTON, MI_END, \
    }, \
    /* 50 */ { \
        1685 | MI_WRAPPED, 168 | MI_BUTTON, MI_END, \
    }, \
    /* 51 */ { \
        77, 78, 168 | MI_BUTTON, MI_END, \
    }, \
    /* 52 */ { \
        52, 53, 168 | MI_BUTTON, MI_END, \
    }, \
    /* 53 */ { \
        54, 55, 168 | MI_BUTTON, MI_END, \
    }, \
    /* 54 */ { \
        168 | MI_BUTTON, 59 | MI_BUTTON, MI_END, \
    }, \
    /* 55 */ { \
        92, 88, 91, 90, 63, 55, 168 | MI_BUTTON, MI_END, \
    }, \
    /* 56 */ { \
        0 | MI_LEFT, 1 | MI_NO_TEXT, 11 | MI_NO_TEXT, 168 | MI_BUTTON, MI_END, \
    }, \
    /* 57 */ { \
        72 | MI_BOTTOM | MI_LEFT, 73 | MI_BOTTOM, 109 | MI_BOTTOM | MI_LEFT, 110 | MI_BOTTOM, \
        156 | MI_BOTTOM | MI_WRAPPED, 168 | MI_BUTTON, 57 | MI_BUTTON, MI_END, \
    }, \
    /* 58 */ { \
        80, 81, 82, 83, 84, 168 | MI_BUTTON, 59 | MI_BUTTON, MI_END, \
    }, \
    /* 59 */ { \
        168 | MI_BUTTON, 59 | MI_BUTTON, MI_END, \
    }, \
    /* 60 */ { \
        0 | MI_HIDDEN, 0 | MI_HIDDEN, 0 | MI_HIDDEN, 0 | MI_HIDDEN, 0 | MI_HIDDEN, 0 | MI_HIDDEN, \
        1726 | MI_BOTTOM | MI_NO_ARROW | MI_LEFT, 1727 | MI_BOTTOM | MI_NO_ARROW | MI_LEFT, \
        1728 | MI_BOTTOM | MI_NO_ARROW | MI_LEFT, 168 | MI_BUTTON, MI_END, \
    }, \
    /* 61 */ { \
        96, 97, 98, 100, 94, 93, 95, 54 | MI_BOTTOM, 168 | MI_BUTTON, MI_END, \
    }, \
    /* 62 */ { \
        102, 96, 97, 98, 100, 101, 168 | MI_BUTTON, 55 | MI_BOTTOM, MI_END, \
    }, \
    /* 63 */ { \
        104 | MI_BOTTOM, 178 | MI_BOTTOM | MI_LEFT, MI_END, \
    }, \
    /* 64 */ { \
        143 | MI_NO_ARROW | MI_LEFT, 144 | MI_NO_ARROW | MI_LEFT, 142, 145, 146, 147 | MI_BUTTON, \
        168 | MI_BUTTON, MI_END, \
    }, \
    /* 65 */ { \
        154 | MI_WRAPPED, 168 | MI_BUTTON, 59 | MI_BUTTON | MI_HIDDEN, MI_END, \
    }, \
    /* 66 */ { \
        54, 55, 160, 168 | MI_BUTTON, MI_END, \
    }, \
    /* 67 */ { \
        167 | MI_WRAPPED, 166 | MI_WRAPPED, 168 | MI_BUTTON, MI_END, \
    }, \
    /* 68 */ { \
        180, 179, 178, MI_END, \
    }, \

// The live copy, writable because pages edit it. Slots after a row's terminator are filled with 0,
// which is also a valid entry (text id 0, no flags), so only MI_END marks where a row stops. For
// example, row 21 holds 247, 171, 172 and the hidden 168 at indexes 0 to 3, -1 at index 4, and
// zeros from there on.
int Main::MENU_ITEMS[Main::kMenuRows][Main::kMenuRowLength] = {CORVANE_MENU_ROWS};

namespace {
// The untouched copy that a reset reads from. Both tables expand the same macro, so an edit to a
// row reaches the live table and its reset state together and the two cannot drift apart.
const int kInitialMenuItems[Main::kMenuRows][Main::kMenuRowLength] = {CORVANE_MENU_ROWS};
}

// The reset covers the whole table, not one page: each lock flag, hidden entry or rewritten
// message set since the start is lost at once. Whatever still applies after the call has to be
// written into the table again.
void Main::ResetMenuItems() {
    // MENU_ITEMS is a true array here, so sizeof gives the bytes of the full table and not of a
    // pointer. Both tables are declared with the same two dimensions, so the copy fills the target
    // exactly, including the zeros behind each terminator; changing the dimensions of one alone
    // would break this.
    memcpy(MENU_ITEMS, kInitialMenuItems, sizeof(MENU_ITEMS));
}
