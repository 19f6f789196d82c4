// The end pages' texts. They are drawn wrapped in a 70-column box on an 80x50 page, so each must
// fit in about 24 rows; "\n" breaks a line and paragraphs are separated by an empty line.
#include "end_texts.hpp"

// The compiler joins the quoted pieces with nothing between them, so a piece that stops
// mid-sentence must keep its final space or two words run together. A namespace-scope const has
// internal linkage unless an earlier declaration says extern; the header included above supplies
// it, and without it other files would fail to link. Wrapped at 70 columns, the four paragraphs
// take about 4, 4, 3 and 4 rows, and with three empty lines between them the page is about 18 rows
// high.
const char* const KESH_TITLE_TEXT =
    "There was a time when you were one of the most brilliant students in the kesharcy school of "
    "Velmora. The masters praised your quick hands and quicker tongue, and the other students "
    "envied you. You rather enjoyed both.\n\n"
    "Zeepoh enjoyed it less. That jealous weasel never managed to cast a decent fireball, so he "
    "did the next best thing: last night he crept into your room and stole your amulet, the very "
    "source of your power. Without it you can barely light a candle.\n\n"
    "Word is he fled deep into the dungeon beneath the school, where he hides behind a horde of "
    "minions paid with your own stolen magic. Cowards always find friends when they can pay "
    "them.\n\n"
    "Worse still, tomorrow you have a date with Alena, the lovely daughter of the kesharcy "
    "master, and you would rather not show up powerless. Looks like you'll have to dive in the "
    "dungeon and kick some arses to get your stuff back...";

// The second paragraph is a little over 90 characters, so it wraps once and the page takes about 4
// rows, the empty line included.
const char* const KESH_VICTORY_TEXT =
    "Congratulations, you won!\n\n"
    "More important, you'll be able to show off with Alena tomorrow ! But this is another "
    "story...";

// Same shape as the victory page: a short opening line, an empty line, then a sentence that wraps
// to two rows.
const char* const KESH_GAME_OVER_TEXT =
    "You're dead...\n\n"
    "Even worse, Zeepoh will probably go with Alena now that you turned into a pile of ashes...";

// A single paragraph without a forced break, so its rows depend on the wrapping alone: about 5 at
// 70 columns.
const char* const BRANDWICK_TITLE_TEXT_1 =
    "Hate. Unending, undying hate. That's all you can feel. The deepest loathing imaginable, "
    "nothing more than an intense desire to kill them all. You will find them, and they will "
    "die. Their homes will burn, and their flesh will sizzle under the crackling flames. Every "
    "last trace of their existence will be removed from this world.";

// Shorter than the first version, at about 4 rows. The closing "all." would end at column 71 of
// the third row, so it drops to a row of its own; small edits can change the height.
const char* const BRANDWICK_TITLE_TEXT_2 =
    "A deep, undying hatred pulses through your veins. You feel the darkness running through "
    "you, and all you can think about is killing them, wiping their existence from this world. "
    "Kill them. Kill them all.";

// Three paragraphs of about 5, 5 and 3 rows, 15 with the empty lines. Both victory versions tell
// the same facts (the village was a dream, Ilia sleeps by the lake, Zozoz is still lost), so a
// change to the story belongs in both.
const char* const BRANDWICK_VICTORY_TEXT_1 =
    "You wake up, drenched in a cold sweat. The screams still ring in your ears, the heat of the "
    "flames still clings to your skin, and you can still smell the burning thatch. But there is "
    "no fire here. There never was. It was only a dream, the same nightmare that has been "
    "hunting you for weeks.\n\n"
    "Darkness surrounds you, cool and damp. You are deep underground, lying on the bare stone at "
    "the edge of a still lake whose black water does not stir. Beside you, Ilia sleeps curled up "
    "beneath her cloak, her breathing slow and even. You watch her for a while, and wait for "
    "your heart to settle.\n\n"
    "Sleep will not come back tonight, and there is no time for it anyway. Somewhere in these "
    "endless caves, Zozoz is still lost, alone in the dark. You rise without a sound and go "
    "looking for your friend.";

// Four paragraphs of about 6, 4, 4 and 4 rows, 21 with the empty lines. That leaves about three
// rows spare, so an added paragraph of three rows would overflow once its separating empty line is
// counted.
const char* const BRANDWICK_VICTORY_TEXT_2 =
    "You awaken. For a few heartbeats you do not know where you are, only that your hands are "
    "shaking and your throat is raw, as if you had been shouting for hours. Behind your eyes the "
    "village is still burning: the houses crumbling into embers, the faces twisted with terror, "
    "the village head falling at your feet while the dawn rose red over the walls.\n\n"
    "Then the cold reaches you, and the silence. There are no flames, no screams, no blood. Only "
    "rock above you, and water dripping somewhere in the dark. You are underground, beside a "
    "lake so still that its surface looks like black glass.\n\n"
    "Ilia is asleep next to you, her face calm in the faint glow of the cave moss. She did not "
    "wake. She has never seen what you become in your dreams, and you pray she never will. You "
    "wonder, not for the first time, whether they are only dreams.\n\n"
    "You push the thought away. Zozoz is still out there, lost in these tunnels, and every hour "
    "you waste makes him harder to find. You take one last look at Ilia and set off into the "
    "dark to search for your friend.";

// Spoken lines are paragraphs of their own, so the six paragraphs spend five rows on empty lines:
// about 16 rows of text make a page of 21. Splitting another reply off costs at least one more
// row. Quotation marks inside the text need their backslash, or the literal would end there.
const char* const BRANDWICK_GAME_OVER_TEXT_1 =
    "You bolt upright, screaming. Fire everywhere, and the villagers closing in, their blades "
    "and pitchforks finding your flesh again and again until the world went black. You clutch at "
    "your chest, but there is no wound. Only cold stone beneath you, and the still, dark water "
    "of the underground lake.\n\n"
    "Beside you, Ilia jerks awake and grabs her knife, searching the darkness for an enemy who "
    "is not there.\n\n"
    "\"What is it? What happened?\"\n\n"
    "\"Nothing,\" you manage. \"A dream. Only a dream.\"\n\n"
    "\"The village again?\" She watches you for a long moment, then puts the knife away. \"One "
    "of these nights your screaming will bring every monster in these caves down on us. And then "
    "who will look for Zozoz?\"\n\n"
    "Neither of you sleeps again. You sit side by side at the edge of the lake, listening to the "
    "silence, and every time you close your eyes the flames are waiting. When at last she rises, "
    "you follow her into the dark.";

// Also about 21 rows, but reached with longer paragraphs: 6, 4, 2 and 6 rows plus three empty
// lines. As in the first version, the player wakes beside Ilia and the search for Zozoz goes on.
const char* const BRANDWICK_GAME_OVER_TEXT_2 =
    "You awaken to the sound of your own terrified screams. For a moment you are still there, in "
    "the burning village, the villagers closing in around you, their blades biting into you "
    "until your legs give way and you fall into the mud, bleeding, while the houses you set "
    "alight roar above you. Then the flames are gone, and there is only darkness, the cold stone "
    "of the cave and the still black lake at your side.\n\n"
    "Ilia is already on her feet, her knife drawn, her eyes wide. \"Where are they? How many?\" "
    "Then she sees your face, and slowly lowers the blade. \"You were screaming as if they were "
    "skinning you alive. What did you see?\"\n\n"
    "\"A village,\" you whisper, and your voice cracks. \"I burned it. All of it. I wanted them "
    "dead, and I liked it. And then they killed me.\"\n\n"
    "She says nothing for a long while. The water does not make a sound. \"It was only a "
    "dream,\" she says at last, though she does not sound sure of it. \"Try to rest. We still "
    "have to find Zozoz.\" She lies down again with her back to you, but you can tell she is not "
    "sleeping. Neither are you. You keep your eyes open, staring into the dark, afraid of what "
    "waits behind them.";

// Spacing here is made by line breaks alone: three in a row leave two empty lines between entries,
// and five leave four, which sets the people apart from the software. The four entries and eight
// empty lines make 12 rows.
const char* const BRANDWICK_CREDITS_TEXT =
    "Code - Tarvo\n\n\nWords - Bram Sollen\n\n\n\n\nlibtcod 1.5.1wip\n\n\nmodus 10.11wip";
