"""The game's wording: the translation table translate.json.

Layout: a line feed, "{", one line per key indented by four blanks, "}" and
no final line feed. Text is UTF-8 as is; the only escape is \\" ."""

from common import Rng

LOCATION_LABELS = {
    1: "Loading area", 2: "Railway station", 3: "Royal Pier", 4: "Rosamund Restaurant",
    5: "St. Michael's Square", 6: "West Park", 7: "Berth №45", 8: "Berth №46",
    9: "Berth №47", 10: "Berth №44", 11: "D Deck Reception Room", 12: "Bridge",
    13: "Open promenade", 14: "Open promenade", 15: "Open promenade", 16: "Corridor",
    17: "Promenade", 18: "Promenade", 19: "Prow", 20: "Promenade", 21: "Grand Staircase",
    22: "Smoking Room", 23: "Forepeak", 24: "Cargo hold #1", 25: "Corridor for stokers",
    26: "Boiler #6", 27: "Boiler #5", 28: "Boiler #4", 29: "Boiler #3", 30: "Boiler #2",
    31: "Boiler #1", 32: "Engine room", 33: "Corridor", 34: "Promenade", 35: "Promenade",
    36: "Starboard aft boat deck", 37: "Aft Boat Deck Port", 38: "Central Boat Deck Starboard",
    39: "Central Boat Deck Port", 40: "Compass Site", 41: "Boat Deck Aft Promenade",
    42: "Children's room", 43: "Gymnasium", 44: "Halvern Spring", 45: "Elevator motors",
    46: "Right wing of the officers' promenade", 47: "Left wing of the officers' promenade",
    48: "Port of Naples", 49: "Neapolitan market", 50: "City embankment",
    51: "Saint Januarius Cathedral", 52: "Cafe La Tazza di Oro",
    53: "The main restaurant of the hotel Impero Romano", 54: "Monastery of Santa Chiara",
    55: "First Class Lounge - Operations Lobby", 56: "First Class Grand Staircase, B Deck",
    57: "Second Class Dining Lounge - General Dining Room", 58: "Second Class Smoking Room",
    59: "First class aft ladder", 60: "First class dining room, operating rooms and wards",
    61: "Open Promenade", 62: "A la Carte Restaurant, Chamber", 63: "A la Carte Restaurant, Lounge",
    64: "Washroom", 65: "Promenade 1st Class (Left Side)", 66: "Promenade 1st Class (Left Side)",
    67: "Promenade 1st Class (Left Side)", 68: "Promenade 1st Class (Right Side)",
    69: "Promenade 1st Class (Right Side)", 70: "Promenade 1st Class (Right Side)",
    71: "Palm Courtyard Port", 72: "Palm Courtyard Starboard", 73: "Aft ladder",
    74: "Front staircase", 75: "Reading room", 76: "Elevators", 77: "Stern Promenade",
    78: "Covered Promenade", 79: "Covered Promenade", 80: "Tupolev Tu-154",
    81: "Corridor, Deck A", 82: "Corridor, Deck A", 83: "Private Promenade, Deck B",
    84: "Mail room", 85: "Corridor, Deck B", 86: "Third Class Smoking Room",
    87: "Second Class Grand Staircase", 88: "Officer's corridor", 89: "Corridor", 90: "Corridor",
    91: "Second Aft Staircase", 92: "Aft Staircase", 93: "Starboard Promenade",
    94: "Enclosed Promenade", 95: "Forward Corridor", 96: "Crew Corridor", 97: "Grand Staircase",
    98: "Enquiry Office", 99: "Ward", 100: "Port Isolation Ward", 101: "Starboard Isolation Ward",
    102: "Midship Corridor", 103: "RAMC Dining Saloon", 104: "RAMC Recreation Room",
    105: "Second Class Aft Staircase", 106: "Windlass Engines", 107: "Aft Second Class Staircase",
    108: "First Class Corridor", 109: "Second Class Pantry", 110: "Third Class Aft Staircase",
    111: "Third Class Aft Corridor", 112: "Starboard Third Class Forward Corridor",
    113: "Third Class Open Space", 114: "First Class Forward Corridor",
    115: "Forward Grand Staircase", 116: "First Class Elevators Foyer", 117: "Midship Ward",
    118: "Aft Ward", 119: "Pantry Corridor", 120: "Forward Scotland Road",
    121: "Middle Scotland Road", 122: "Aft Scotland Road", 123: "Third Class Entrance",
    124: "Third Class Aft Staircase", 125: "Second Class Pantry Staircase",
    126: "Second Class Entrance", 127: "Forward Third Class Entrance", 128: "Barrack Room",
    129: "Ward", 130: "Post Office Room", 131: "Ward", 132: "Cargo Hold",
    133: "Squash Court Gallery", 134: "Squash Court Entrance", 135: "Squash Court",
    136: "Swimming Pool", 137: "Cooling Room", 138: "Turbine Engine Room",
    139: "Electric Engine Rooms", 146: "Reciprocating Engine Casing",
    147: "Turbine Engine Casing", 154: "Reciprocating Engine Casing",
    155: "Turbine Engine Casing", 156: "Padded Room", 2000: "Wheelhouse",
    2001: "Engineers' Promenade", 2002: "Tank Room", 2003: "Third Class forward space",
    3000: "DIZ Orodid", 3001: "Heaven",
}
for _n in range(140, 146):
    LOCATION_LABELS[_n] = "Boiler Room"
for _n in range(148, 154):
    LOCATION_LABELS[_n] = "Boiler Casing"


def _cabin_labels():
    labels = ["Senior officer", "First Officer", "Captain", "Second Officer", "Third Officer",
              "Fourth Officer", "Fifth Officer", "Sixth Officer", "Radio operators",
              "Medical Officers-4", "Principal Medical Officer", "Senior Medical Officer"]
    groups = [
        ("Medical Officers-", [12, 10, 16, 14, 20, 18, 5, 7, 9, 11, 15, 17, 19, 21, 3]),
        ("Orderly Medical Officers-", [58, 60, 64, 66, 70, 72, 76, 78, 82, 84]),
        ("General Duties Medical Officers-", [88, 57, 59, 63, 65, 69, 71, 75, 77, 81, 83, 87]),
    ]
    for prefix, numbers in groups:
        labels += [prefix + str(n) for n in numbers]
    labels += ["Stokers", "Sailors", "Stewards", "Waiters", "Cooks", "Engineers"]
    groups = [
        ("Healthcare workers-", [64, 70, 74, 76, 78, 82, 84, 86, 88, 92, 94, 96,
                                 57, 63, 67, 69, 71, 75, 77, 79, 81, 85, 87, 89]),
        ("Nurses-", [16, 20, 24, 32, 36]),
        ("Voluntary Aid Detachment-", [17, 25, 33, 37, 35]),
    ]
    for prefix, numbers in groups:
        labels += [prefix + str(n) for n in numbers]
    labels += ["Quatermasters", "Stewards"]
    groups = [
        ("Medical Officers-", [30, 33]),
        ("Orderly Medical Officers-", [6, 10, 16, 14, 22, 20, 28, 26, 34, 32]),
        ("General Duties Medical Officers-", [3, 7, 9, 11, 19, 21, 25, 27, 31, 33]),
    ]
    for prefix, numbers in groups:
        labels += [prefix + str(n) for n in numbers]
    assert len(labels) == 113
    return {i + 1: text for i, text in enumerate(labels)}


CABIN_LABELS = _cabin_labels()

VOYAGE_LOCATIONS = [
    "Southampton", "The Solent", "English Channel", "Bay of Biscay", "Off Cape Finisterre",
    "Off the coast of Portugal", "Strait of Gibraltar", "Western Mediterranean",
    "Off Sardinia", "Tyrrhenian Sea", "Naples", "Strait of Messina", "Kea Channel",
]

FOOD = {
    1: "Porridge with treacle", 2: "Tea with milk", 3: "Bread and butter", 4: "Boiled eggs",
    5: "Beef tea", 6: "Mutton stew", 7: "Fried fish and potatoes", 8: "Rice pudding",
    9: "Cocoa", 10: "Lemonade", 14: "Rösti with bacon", 15: "Ship's biscuits",
    16: "Barley soup", 17: "Roast chicken", 18: "Coffee", 19: "Red wine", 20: "Stout",
}

RULES_ARTICLES = [
    ("General rules", [
        "Velmora Voyage is a text role-play game set aboard a hospital ship during ten days of November 1916. Every player writes for one character, and every message in the chat is written as that character would speak or act.",
        "Speech is written as it is. Actions are written in the third person and begin with /me, for example: /me closes the porthole and draws the curtain.",
        "The game clock runs with the real clock. One day of the game is one day in real life, so a meal, a watch or a night shift takes as long as it would on board.",
        "Out-of-character remarks belong in brackets and should be short. Long discussions about the game itself go to the forum, not to the ship's chat.",
        "Be polite to other players. Insults, threats and harassment of players (not of characters) lead to a warning and then to a ban.",
        "Do not describe what another character does or feels. Write your own actions and let the other player answer for theirs.",
        "A character can only be in one place at a time. Move between locations through the map and do not speak in a location where your character is not.",
        "Respect the ranks on board. An orderly does not give orders to a medical officer and a steward does not walk onto the bridge without a reason.",
        "Nobody on board knows the future. Even if you know how the voyage of 1916 ended, your character does not.",
        "The administration may stop a scene that breaks these rules. Its decisions are announced in the chat and are final.",
        "Do not use the chat to advertise other games, sites or channels. Links are removed, and a second link leads to a ban.",
        "Write in whole sentences. A message of one letter or a row of smileys says nothing about your character.",
        "Do not flood. Several short messages in a row that could be one message make the chat hard to read for everyone else.",
        "Swearing is allowed only where the character would swear and only as much as the scene needs. Stokers swear more than nurses, but nobody needs a whole line of it.",
        "Violence between characters needs the agreement of both players. Fights are described move by move, and nobody wins a fight in one message.",
        "Medical scenes are written with care. Wounds, operations and illness are part of a hospital ship, but describe them as a nurse of 1916 would, not as a horror story.",
        "If you leave the game for more than a day, tell the administration. Your character will be written as sick in the cabin so that the story stays consistent.",
        "Multiple accounts are forbidden. One player, one character, one voice.",
    ]),
    ("Characters", [
        "Each player creates one character. The name must be written in letters and spaces only and must suit the period: no modern names, no famous people, no names of other players.",
        "Choose a role that exists on a hospital ship: officer, medical officer, nurse, member of the Voluntary Aid Detachment, orderly, steward, waiter, cook, sailor, stoker, engineer or quartermaster.",
        "Your role decides your cabin and your place of work. Stokers work in the boiler rooms, nurses in the wards, officers on the bridge and stewards in the dining saloons and pantries.",
        "The biography should be short and believable. Where was your character born, how did they come to the ship and what do they hope for at the end of the war?",
        "A character may change their name only once, for example after a marriage, and only with the permission of the administration.",
        "Age must be between 18 and 70. Women may serve as nurses, members of the Voluntary Aid Detachment or stewardesses; the medical officers and the crew are men, as in 1916.",
        "The photo of a character must be a period photograph or a drawing. Modern photos are removed.",
        "A character who dies in the game stays dead. The player may follow the end of the voyage from Heaven and create a new character for the next voyage.",
        "Your character has a past. Think of family, home town, school and work before the war, and let it show in the way they speak.",
        "Characters from Russia, France or Italy are welcome. They may speak their own language among themselves, but on duty they speak English.",
        "A character's rank is set at registration and does not change during the voyage, except by an order of the captain announced in the chat.",
        "Romance is allowed between adult characters, within the manners of 1916. Keep it discreet in public locations.",
        "Secrets are part of the game. A character may hide something from others, but the player may not lie to the administration about it.",
        "Illness can strike anyone on board. The administration may decide that a character is seasick, has a fever or has been hurt at work.",
        "Patients are played by the administration and by players who choose to play a wounded soldier. They stay in the wards and the isolation wards.",
    ]),
    ("Needs and life on board", [
        "Every character has needs: hunger, thirst, intoxication, cleanliness, the need to visit the washroom and energy. The needs change with time and are shown in the character panel.",
        "A need is satisfied in the right place. Eat in a dining saloon or a restaurant, drink in a smoking room or a ward, wash in the washroom or the swimming pool and sleep in your cabin.",
        "A character who ignores their needs for too long becomes weak. A weak character cannot work, climb ladders quickly or row a lifeboat.",
        "Alcohol is served in the smoking rooms and the restaurants. A drunk character speaks and acts drunk; a drunk stoker or officer on duty is reported to the senior officer.",
        "Meals are served at fixed times: breakfast at 07:30, lunch at 12:30, tea at 16:00 and dinner at 19:00. Crew and medical staff eat in shifts.",
        "Coal is taken on board in port. During coaling every stoker and sailor is needed and the promenades are closed because of the dust.",
        "The wards are run by the medical officers and the nursing sisters. Visitors need their permission, and nobody enters the isolation wards without a mask.",
        "Work shifts are six hours long. The ship's bell marks every half hour and the end of each watch.",
        "Stokers work in watches of four hours in the boiler rooms. The heat is terrible, and a stoker who comes off watch needs water before anything else.",
        "Stewards keep the cabins, the dining saloons and the pantries clean and serve the meals. A steward who is asked for something off duty may refuse politely.",
        "Officers keep the watch on the bridge, the wheelhouse and the compass site. Nobody else goes there without being called.",
        "The Post Office Room takes letters until the evening before each port. Letters written after the ship has left port wait for the next one.",
        "The Swimming Pool and the Squash Court are open to the medical staff in their free time. The Gymnasium is open to everyone in the morning.",
        "Cabins are private. Knock before you enter, and do not enter a cabin of another group without an invitation.",
    ]),
    ("Emergencies and lifeboats", [
        "The ship carries lifeboats for everyone on board. Each character is assigned to a boat, and the number of the boat is written on the card in the cabin.",
        "When the alarm sounds, put on your lifebelt, take warm clothes and go to the boat deck by the nearest staircase. Do not go back for luggage.",
        "Officers and quartermasters command the boats. Their orders are obeyed at once, whatever the rank of the passenger.",
        "Nurses and patients board first, then the medical staff, then the crew. Stokers and engineers keep the engines and the lights running as long as they can.",
        "A boat is lowered only when the officer in charge gives the order. Never lower a boat while the ship is still moving through the water.",
        "Once in the water, row away from the ship, stay together with the other boats and wait for rescue. Share water and blankets.",
        "The fate of each boat is decided by the timeline of the sinking. A character who is still inside the ship when their location floods dies and goes to Heaven.",
        "Lifeboat drill is held on the first day at sea. Every character must find their boat and their place in it at least once before the voyage ends.",
        "During an emergency, messages are short. Say what your character sees, hears and does, and leave room for the others.",
        "Locations flood one after another, from the bow towards the stern and from the lowest deck upwards. The deck plan shows which locations are already under water.",
        "A character in a flooded location can still try to escape by the nearest staircase, but every minute lost makes it less likely.",
        "Heaven is a quiet place. The dead may talk to each other there, but not to the living, and they do not give away what happens in the boats.",
        "The rescue ship takes everyone who reaches it. After roll call the game ends, and the list of survivors is published.",
        "Thank you for reading the rules. Fair winds and a safe voyage!",
    ]),
]


GLOSSARY = [
    "Port: the left side of the ship, looking forward.", "Starboard: the right side.",
    "Bow or prow: the front of the ship.", "Stern: the back of the ship.",
    "Forepeak: the compartment right behind the bow.", "Aft: towards the stern.",
    "Forward: towards the bow.", "Amidships: in the middle of the ship.",
    "Deck: a floor of the ship; from the top down the Velmora has the boat deck and decks A to G, then the lower decks and the tank top.",
    "Bulkhead: a wall that divides the hull into compartments.",
    "Watertight door: a door in a bulkhead that is closed from the bridge in an emergency.",
    "Companionway or ladder: a staircase on board.", "Galley: the kitchen.",
    "Pantry: the room where the stewards prepare what the galley sends up.",
    "Scotland Road: the long working corridor on E deck used by the crew.",
    "Watch: a turn of duty, usually four hours.", "Bell: the ship's clock, struck every half hour.",
    "RAMC: the Royal Army Medical Corps, to which the medical officers and orderlies belong.",
    "VAD: the Voluntary Aid Detachment, the volunteers who help the nursing sisters.",
    "Sister: a trained nurse in charge of a ward.", "Orderly: a soldier of the RAMC who carries, lifts and cleans in the wards.",
    "Stoker or fireman: a man who feeds coal into the furnaces of the boilers.",
    "Trimmer: a man who brings the coal from the bunkers to the stokers.",
    "Quartermaster: a senior seaman who steers the ship and helps the officers on watch.",
    "Knot: one nautical mile per hour.", "Lifebelt: the cork vest that every person on board must wear in an emergency.",
    "Davit: the crane that swings a lifeboat out over the side and lowers it.",
    "Purser: the officer who keeps the accounts, the mail and the valuables.",
    "Log: the book in which the officers enter position, speed, weather and events.",
    "Bunker: a store of coal beside the boiler rooms.",
    "Gangway: the bridge between the ship and the quay.",
    "Tender: a small boat that carries people between ship and shore.",
]

ELABORATIONS = {
    1: ["Write the character's full name once in the biography; in the chat a first name or a surname is enough.",
        "The administration checks every new character before the voyage and may ask for changes.",
        "If the role you want is full, the registration page offers the nearest free cabin of another group.",
        "A good biography is remembered: several of the best ones from past voyages are kept in the archives.",
        "Players who change their name without permission are asked to change it back.",
        "These limits follow the hospital ships of the time, where the rules for who could serve were strict.",
        "Photos are checked by hand, so a new photo may take a day to appear.",
        "Heaven is described in the last article of these rules."],
    2: ["A need that is red in the panel must be taken care of within the next hour of game time.",
        "A smoking room quenches thirst but not hunger, and a ward restores energy only to patients and to the staff on duty there.",
        "Weakness passes after a meal and a night of sleep in the cabin.",
        "Repeated drunkenness on duty leads to arrest, and an arrested character spends a day in the Padded Room.",
        "Latecomers get what is left, which on a hospital ship is usually bread, tea and an apology from the cook.",
        "Coaling in Naples takes most of a day; the dust gets everywhere and the washrooms are crowded in the evening.",
        "A visit to a ward without permission is reported to the Principal Medical Officer.",
        "The bell is struck on the bridge and repeated in the engine rooms.",
        "Exhausted stokers are relieved by the trimmers.",
        "Stewards answer to the chief steward, who answers to the purser.",
        "The captain may call any officer to the bridge at any hour.",
        "Letters are censored before they leave the ship, so do not write about the route.",
        "Towels are handed out at the door and must be returned."],
    3: ["The card also names the officer in charge of the boat and the deck from which it is boarded.",
        "The lifebelts hang in every cabin; a character without one is taken to the nearest store by a steward.",
        "A passenger who refuses an order may be left behind.",
        "The engine rooms and the boiler rooms are the last places to be left, and the men there know it.",
        "Until then the boat hangs at the davits with its crew and passengers inside.",
        "The propellers are the greatest danger for a boat near the stern: stay clear of them at any cost.",
        "The timeline is the same for every player and is not announced in advance.",
        "The drill is announced by the bell and by the officers on the boat deck.",
        "Orders are repeated from boat to boat.",
        "Once a location is under water nobody can enter it again.",
        "A character who reaches the boat deck in time is safe in most cases.",
        "The list is kept in the archives for every voyage."],
}


MORE_ELABORATIONS = {
    1: [None, None, None, None, None, None, None, None,
        "Secrets revealed too early spoil the game for everyone, so choose the moment well.",
        "A sick character is played as sick: tired, slow and grateful for a cup of tea.",
        "The administration announces the patients who arrive in each port.",
        "Officers answer for the discipline of the whole crew, and they are expected to set an example.",
        "Women of the nursing staff are addressed as Sister, the medical officers as Doctor or by their rank.",
        "Russian characters usually came to the ship through the Red Cross or the Russian hospital in London.",
        "Write the biography in English, even if your character would have written it in another language."],
    2: ["Hunger and thirst grow faster for stokers and orderlies, who work hard, and slower for officers on the bridge.",
        "A ward sister may give a cup of tea to anyone who looks as if they need it, whatever the rule says.",
        "Sleep in a corridor or a smoking room does not count; only a bed restores energy fully.",
        "Bottles brought aboard in port are confiscated by the stewards if they are found in the cabins.",
        "The cooks keep some soup on the stove for the night watch.",
        "The stokers are paid extra for the days of coaling.",
        "Masks and gowns hang beside the door of each isolation ward.",
        "On the half hour the bell strikes once more than on the hour before.",
        "A stoker who faints at the furnace is carried to the Crew Corridor and given water and salt.",
        "Stewardesses look after the cabins of the nursing sisters.",
        "The bridge is closed to visitors at all times, including the captain's guests.",
        "Parcels are accepted only if they are sewn into canvas.",
        "Squash rackets are lent by the gymnasium steward.",
        None, None,
        "The pool is filled with sea water and is cold in every season.",
        "Cabin numbers are painted on the door and on the card of the lifeboat."],
    3: ["Cards are checked by the stewards on the first evening.",
        "A lifebelt is put on over the coat, never under it.",
        "Arguing with an officer at the davits costs time that nobody has.",
        "Patients on stretchers are lowered in the boats of the forward davits.",
        "Oars are shipped only when the boat is clear of the ship's side.",
        "Nobody may stand on the thwarts while the boat is being lowered.",
        "The boats carry water, biscuits, a lamp and a compass.",
        "The officer in the boat decides who rows; everyone else sits still and keeps warm.",
        "Boats that are full signal to the others with an oar held upright.",
        "Keep the lifebelt within easy reach.", None, None,
        "The dead can see the deck plan and the chat of Heaven, nothing else.",
        "The survivors stay on the rescue ship until the end of the game at three o'clock in the afternoon."],
}
AFTERMATH = [
    "On the morning of 21 November the Velmora was steaming through the Kea Channel at full speed, bound for the islands where the wounded of the Salonika front were waiting for her.",
    "At a few minutes past eight, while breakfast was being served, an explosion shook the ship on the starboard side, forward, between the third and the fourth hold.",
    "The forepeak and the first cargo hold flooded at once, and the water found its way into the boiler rooms through the coal bunkers and the open watertight doors.",
    "The captain turned the ship towards the nearest island in the hope of running her aground, but the list grew with every minute and the bow sank deeper.",
    "Many portholes on the lower decks had been opened that morning to air the wards, and through them the sea poured in as soon as the bow went down.",
    "The order to abandon ship was given less than a quarter of an hour after the explosion.",
    "The nurses and the members of the Voluntary Aid Detachment were taken to the boat deck first, wrapped in coats and lifebelts, and most of them were in the first boats to be lowered.",
    "The medical officers and the orderlies went down to the wards to bring the patients up; several of them went back a second and a third time.",
    "Two boats were lowered too early on the port side while the propellers were still turning, and they were drawn into the blades; of the people in them, twenty were killed.",
    "Below, the stokers and the engineers kept the lights and the pumps running until the water reached the boilers, and then climbed the escape ladders in the dark.",
    "The stewards went from cabin to cabin to make sure that nobody was left asleep, and the cooks carried bread and water to the boats.",
    "The last officers left the bridge when the water reached the boat deck, and the Velmora rolled over and went down by the bow, less than an hour after she had been struck.",
    "In the water, the boats gathered together. Survivors pulled swimmers out of the sea, shared blankets and rowed towards the island, singing to keep warm.",
    "Shortly before eleven a destroyer, the DIZ Orodid, came round the headland at full speed, followed by trawlers from the nearest port.",
    "Boat by boat the survivors were taken on board, given tea, rum and dry clothes, and counted by the officers. The roll call went on until the afternoon.",
    "Among the patients of the Velmora there were soldiers with fever who had to be carried up four decks on stretchers; not one of them was left behind.",
    "The radio operators sent the distress call again and again until the power failed, and then went up to the boat deck with the last of the officers.",
    "In one of the boats a stoker, still black with coal dust, gave his jacket to a nurse who had lost her coat, and rowed in his shirt for two hours.",
    "The water was cold but not freezing, and the sea was calm; had it been rough, many more would have died.",
    "On the DIZ Orodid there were not enough blankets for everyone, and the sailors of the destroyer gave away their own hammocks and coats.",
    "Later it was said that a mine laid by a submarine a few weeks before had been waiting in the channel; others spoke of a torpedo, but no submarine was ever seen.",
    "The captain was the last to leave. He swam to a boat and took command of it, and he kept the boats together until the destroyer arrived.",
    "Two of the nurses who had been in the boats drawn into the propellers were pulled from the water alive by a quartermaster who dived after them again and again.",
    "When the roll call ended, the names of the missing were read out on the deck of the DIZ Orodid, and the survivors stood in silence with their caps in their hands.",
    "The island's fishermen brought their boats out as well and towed the slowest lifeboats into the shelter of the bay.",
    "Three days later the survivors reached the hospital base, where most of the nurses went back to work the same week.",
    "A sister who had been in the first boat wrote afterwards that the worst moment was not the explosion but the silence when the ship was gone.",
    "The wreck lies on her starboard side, deep in the channel, and her funnels still point towards the island she tried to reach.",
    "Of all those on board, most survived. Those who did not are remembered in the list of the dead and met again, in the game, in Heaven.",
    "This history keeps every message that was written in the chat during the ten days of the voyage, from the first hour in Southampton to the last roll call on the DIZ Orodid.",
    "Thank you to every player, to the administration and to everyone who helped to build the ship. Fair winds until the next voyage.",
]
AFTERMATH_SIZE = 4528


def _aftermath(size):
    text = " ".join(AFTERMATH)
    gap = size - len(text)
    parts = text.split(". ")
    assert 0 <= gap < len(parts), gap
    return ".  ".join(parts[:gap + 1]) + ". " + ". ".join(parts[gap + 1:]) if gap else text


def _weather(rng):
    conditions = ["Sunny", "Clear sky", "Partly cloudy", "Cloudy", "Overcast", "Light rain",
                  "Rain", "Drizzle", "Fog", "Mist", "Fresh breeze", "Strong wind", "Squalls",
                  "Calm sea, sunny", "Choppy sea, cloudy", "Rough sea, rain", "Heavy swell",
                  "Thunderstorm", "Showers", "Haze"]
    texts, seen = [], set()
    while len(texts) < 86:
        cond = rng.pick(conditions)
        t = rng.between(3, 19) if rng.chance(0.8) else rng.between(-2, 2)
        sign = "+" if t > 0 else ("-" if t < 0 else "")
        text = f"{cond}, {sign}{abs(t)} °"
        if text in seen:
            continue
        seen.add(text)
        texts.append(text)
    letters = ["С"] * 59 + ["C"] * 27   # Cyrillic Es and Latin C, as the game stored them
    rng.shuffle(letters)
    return [t + c for t, c in zip(texts, letters)]


def _events(rng):
    routine = [
        ("07:00", "Reveille. The day watch relieves the night watch."),
        ("07:30", "Breakfast is served in the dining saloons."),
        ("09:00", "Morning rounds in the wards begin."),
        ("12:00", "Noon. The officers take the sun's altitude on the bridge."),
        ("12:30", "Lunch is served."),
        ("16:00", "Tea is served in the lounges and the RAMC Recreation Room."),
        ("19:00", "Dinner is served. Medical staff on duty eat in the second sitting."),
        ("22:30", "Lights out in the wards and the crew quarters."),
    ]
    details = [
        ["The cooks have been up since five.", "Hammocks are stowed and portholes opened.",
         "The decks are washed down before anyone is allowed on them.",
         "The stewards knock on every cabin door.", "Coffee is ready in the pantries."],
        ["Porridge, eggs, bread and tea; the RAMC eats first.",
         "Latecomers are served until eight o'clock, not a minute later.",
         "Patients who can walk eat in the ward, the others are fed by the orderlies.",
         "The officers of the watch have their breakfast brought to the bridge.",
         "The stokers coming off watch are served in the crew mess."],
        ["The medical officers go from bed to bed with the sisters.",
         "Temperature charts are checked and signed.",
         "The orderlies change the linen before the doctors arrive.",
         "The isolation wards are visited last, with masks.",
         "New patients are examined in the operating rooms."],
        ["The position is worked out and sent to the wheelhouse.",
         "The ship's clocks are corrected to the new noon.",
         "The captain signs the log.", "The bell strikes eight times.",
         "The quartermaster reports the course."],
        ["Soup, meat and potatoes; pudding on Sundays.",
         "The second sitting is at one o'clock.",
         "Orderlies on duty take their lunch in turns.",
         "Fresh fruit is served while it lasts.", "The wardroom has fish today."],
        ["Biscuits and cake while they last.", "The band plays on the promenade if the weather allows.",
         "Sisters on duty take their tea in the ward kitchen.",
         "The Recreation Room has new newspapers from the last port.",
         "Cocoa instead of tea for the night staff."],
        ["Evening dress is not required on a hospital ship.",
         "The menu is posted at the door of each saloon.",
         "Wine is served in the first class dining room for the officers.",
         "The stewards clear the tables by nine.", "Grace is said by the chaplain."],
        ["The night sisters take over the wards.", "Quiet in the corridors, please.",
         "Only the night lights stay on.", "Smoking on the open decks is forbidden after dark.",
         "The watertight doors below F deck are closed for the night."],
    ]
    days = list(range(12, 22))
    events = []
    for d in days:
        for (clock, text), more in zip(routine, details):
            if d == 12 and clock < "10:00":
                text = text.replace("Morning rounds", "Embarkation of the medical staff") if "rounds" in text else text
            events.append(f"{d} November, {clock}. {text} {rng.pick(more)}")
    for i, place in enumerate(VOYAGE_LOCATIONS):
        events.append(f"The Velmora is now in the waters of: {place}.")
    speeds = [18, 19, 20, 21, 22]
    for d in days:
        events.append(f"{d} November. Noon position entered in the log, speed {rng.pick(speeds)} knots.")
        events.append(f"{d} November. The chief engineer reports {rng.between(22, 29)} boilers under steam.")
    special = [
        "The gangways are open. Medical staff and crew may come aboard.",
        "The train from London has arrived at the railway station.",
        "Luggage is loaded in the loading area.",
        "The band plays \"It's a Long Way to Tipperary\" on the Royal Pier.",
        "The Rosamund Restaurant serves its last lunch before the voyage.",
        "All visitors must leave the ship. The gangways will be raised in thirty minutes.",
        "The tugs take the Velmora from her berth.",
        "The ship leaves Southampton. Farewell, England!",
        "The Needles lighthouse is passed on the starboard side.",
        "Boat drill for all hands on the boat deck.",
        "The sea is getting rough. Passengers are asked to stay inside.",
        "Seasickness: orderlies carry buckets and tea to the wards.",
        "The Bay of Biscay lives up to its name.",
        "The first patients of the voyage are admitted to the Midship Ward.",
        "Church service in the First Class Lounge.",
        "The ship's barber is open on C Deck.",
        "A school of dolphins follows the ship on the port side.",
        "Cape St. Vincent is sighted.",
        "The Rock of Gibraltar is passed in the night.",
        "Signal from Gibraltar: \"Good voyage, Velmora.\"",
        "The Mediterranean greets the ship with sunshine.",
        "Lifebelts are inspected in every cabin. Chief steward: \"No lifebelt, no dinner.\"",
        "Concert of the ship's orchestra in the RAMC Recreation Room.",
        "Lectures on field hygiene for the orderlies in the RAMC Dining Saloon.",
        "The Padded Room is locked for inspection.",
        "The lookout reports: \"Steamer on the horizon!\"",
        "Sardinia is sighted to the east.",
        "Vesuvius is seen from the bridge.",
        "The Velmora enters the port of Naples.",
        "Shore leave until 19:00 for everyone off duty.",
        "Coaling begins. The promenades are closed.",
        "The market of Naples is full of sailors from the Velmora.",
        "Mass in the Saint Januarius Cathedral.",
        "Coffee at the Cafe La Tazza di Oro is said to be the best in Naples.",
        "Shore leave is over. Everyone back on board!",
        "The Velmora leaves Naples.",
        "The Strait of Messina is passed at dawn.",
        "Warm weather. The open promenades are full.",
        "Swimming pool is open for the medical staff.",
        "The captain inspects the wards.",
        "Squash tournament in the Squash Court.",
        "Poker evening in the Second Class Smoking Room, stakes \"for the hospital fund\".",
        "Mail is sorted in the Post Office Room.",
        "The Aegean Sea. Islands on both sides.",
        "Kea Channel ahead. Speed reduced.",
        "Breakfast is served. It is a calm, clear morning, \"a perfect day\", says the officer of the watch.",
        "An explosion shakes the ship on the starboard side, forward!",
        "The watertight doors are being closed.",
        "The captain orders: \"All hands to the boats!\"",
        "The lifeboats are swung out.",
        "The ship lists to starboard.",
        "The first lifeboats reach the water.",
        "The propellers are still turning! Keep the boats clear of the stern!",
        "Water reaches the boat deck.",
        "The Velmora disappears beneath the waves.",
        "Boats gather together. Survivors pull swimmers out of the water.",
        "A destroyer appears on the horizon: the DIZ Orodid is coming.",
        "The DIZ Orodid takes the first survivors on board.",
        "Blankets, tea and rum for the survivors on the DIZ Orodid.",
        "The last boats are picked up.",
        "Roll call of the survivors.",
        "The game is over. Thank you for the voyage!",
        "Those who did not survive meet again in Heaven.",
        "Velmora Voyage 2025 is over. The history of the chat is kept in the archives.",
    ]
    special_details = [
        "Show your papers to the officer at the foot of the gangway.",
        "Porters wait on the platform with their trolleys.",
        "Each trunk must carry a label with the owner's name and cabin.",
        "Crowds of relatives wave from the quay.",
        "Roast beef, and the last fresh strawberries of the year.",
        "Stewards check every cabin for visitors who have stayed too long.",
        "Ropes are cast off at the bow and at the stern.",
        "The whistle sounds three times over the water.",
        "The Isle of Wight fades behind the ship.",
        "Every person on board must find their boat and their place in it.",
        "Ropes are stretched along the promenades to hold on to.",
        "The ward kitchens run out of dry biscuits by noon.",
        "Waves break over the bow; the forward well deck is closed.",
        "Most of them are seasick orderlies.",
        "The chaplain asks for volunteers for the choir.",
        "Haircuts for the officers in the morning, for everyone else after lunch.",
        "Everyone off duty crowds to the rail to watch them.",
        "The lighthouse blinks on the port bow at dusk.",
        "Its lights are visible for an hour from the open promenade.",
        "The message is read out in the RAMC Dining Saloon.",
        "Coats come off and deck chairs come out.",
        "Missing lifebelts must be reported to the chief steward by evening.",
        "The programme includes Elgar and music hall songs.",
        "Attendance is compulsory for every orderly not on duty.",
        "Only the medical officers keep the key.",
        "The officer of the watch reads her flags through the glass.",
        "The air smells of land and pine.",
        "A thin smoke rises from the crater.",
        "Tugs guide the ship between the warships in the harbour.",
        "Passes are collected at the gangway on return.",
        "Coal dust covers everything; keep the portholes closed.",
        "Oranges, lemons, lace and cameos change hands at every stall.",
        "Many of the nurses go together with the chaplain.",
        "A cup costs two soldi; a pastry costs three.",
        "Late arrivals will be reported to the senior officer.",
        "The harbour pilot leaves the ship at the breakwater.",
        "Sicily lies to starboard, Calabria to port.",
        "Deck games on the boat deck in the afternoon.",
        "The water is changed every morning.",
        "Ward sisters prepare their reports for the afternoon.",
        "Spectators are welcome in the gallery.",
        "No real money on the tables, by order of the purser.",
        "Letters for the next port must be handed in tonight.",
        "The officers keep a sharp lookout on both sides.",
        "Extra lookouts are posted at the bow.",
        "The sea is like glass and the sun is warm.",
        "The ship shudders and the lights flicker.",
        "The bulkheads forward are reported breached.",
        "Lifebelts on, warm clothes, and keep calm.",
        "Crews stand by the davits waiting for the order.",
        "Loose chairs slide across the promenades.",
        "Officers order them to pull clear of the ship.",
        "Two boats are too close to the turning blades.",
        "The last men jump from the rail.",
        "She rolls over and goes down by the bow.",
        "Every swimmer reached is a life saved.",
        "Her smoke is seen long before her hull.",
        "Ropes and ladders are lowered over her side.",
        "The doctors among the survivors treat the injured at once.",
        "No boat is left behind.",
        "Every name is called and every answer written down.",
        "The game has ended at 15:00.",
        "The dead wait there for the survivors.",
        "Thank you to every player who sailed with us.",
    ]
    special = [s + " " + d for s, d in zip(special, special_details, strict=True)]
    events += special
    assert len(events) == 177, len(events)
    return events


def _rules_article(title, paragraphs, length=None):
    text = f"<h2>{title}</h2>"
    for i, p in enumerate(paragraphs):
        text += f"{i + 1}. {p}<br><br>"
    text = text[:-8]
    if length is not None:
        # Reach the exact length with a second blank after some full stops,
        # the way the article was typed.
        gap = length - len(text)
        parts = text.split(". ")
        assert 0 <= gap < len(parts), gap
        text = ".  ".join(parts[:gap + 1]) + ". " + ". ".join(parts[gap + 1:]) if gap else text
    return text


def build():
    """The table as a list of (key, text) in file order."""
    rng = Rng.stream("translate")
    t = []

    def add(k, v):
        t.append((k, v))

    add("MAIN_TIMER", "${days}d. ${hours}h. ${minutes}m. ${seconds}s.")
    add("TIME_LEFT", "Time until departure:")
    add("LOADING_TEXT", "Loading...")
    add("REQUEST_ERROR", "Request error.")
    add("REQUEST_SENT", "Request sent.")
    add("REQUEST_TIMEOUT", "The server did not answer in time. Please try again.")
    add("SERVER_ERROR", "Server error. The administration has been notified.")
    add("SERVER_RESTART", "The server is restarting, please wait a minute.")
    add("COOKIE_ERROR", "Your browser does not accept cookies. Enable them and reload the page, "
        "or read the instructions <a href=\"/help/cookies\">здесь</a>.")
    add("LOGIN_TITLE", "Velmora Voyage - login")
    add("LOGIN_BUTTON", "Log in")
    add("LOGIN_FORGOT", "Forgot your password?")
    add("LOGIN_ERROR", "Wrong login or password.<br>If you have forgotten them, ask for help "
        "<a href=\"/help/login\">здесь</a>.")
    add("INCORRECT_DATA", "Incorrect data.")
    add("USER_MENU", "Menu")
    add("ENTER", "Enter")
    add("GO_TO_GAME", "To the game →")
    add("BACK_TO_VELMORA", "← Back to the Velmora")
    add("START_GAME", "Start the game")
    add("CREATE_CHARACTER", "Create a character")
    add("RANDOM_CABIN", "Random cabin")
    add("YOUR_CABIN", "Your cabin")
    add("CURRENT_LOCATION", "Current location")
    add("HAS_JOINED", "has joined the voyage")
    add("PEOPLE_ON_BOARD", "People on board")
    add("KNOTS", "kn")
    add("MINUTES", "min.")
    add("NOVEMBER", "November")
    add("YEAR_LABEL", "Year")
    add("BIRTH_DATE", "Date of birth")
    add("BIOGRAPHY", "Biography")
    add("BAD_WORDS", "Your message contains words that are not allowed in the chat.")
    add("LIST_EMPTY", "The list is empty.")
    add("IMAGES_LOADING", "Loading images...")
    add("SOUND_ON", "Sound on")
    add("MUSIC_ON", "Music on")
    add("MUSIC_OFF", "Music off")
    add("EAT", "Eat")
    add("WATER", "Water")
    add("ALCOHOL", "Alcohol")
    add("WIN_LIST", "<h2>Survivors of the Velmora</h2>Every character who reached the DIZ Orodid "
        "alive is written in this list.<br>" + "<br>".join(
            ["The nurses and the members of the Voluntary Aid Detachment",
             "The medical officers of the RAMC", "The orderlies", "The officers and quartermasters",
             "The sailors", "The stokers and the engineers", "The stewards, waiters and cooks",
             "The radio operators. Thank you all for playing!"]))
    add("GAME_TITLE", "Velmora Voyage - game")
    add("GAME_ACCESS_ERROR", "The game of ${currentYear} is over. The next voyage will be "
        "announced on the <a href=\"/news\">news page</a>.")
    add("CHAT_TITLE", "Velmora Voyage - chat")
    add("CHAT_PLACEHOLDER", "Write a message... (/me for an action)")
    add("SEND", "Send")
    add("SEND_MESSAGE", "Send message")
    add("MAIL_TITLE", "Velmora Voyage - mail")
    add("MAIL_SUPPORT", "Questions about the game? Write to the "
        "<a href=\"mailto:crew@velmora.invalid\">ship's office</a>.")
    add("PLAYER_TITLE", "Velmora Voyage - player")
    add("PLAYER_NOT_FOUND", "No player with this name.")
    add("GENDER_MALE", "Male")
    add("GENDER_FEMALE", "Female")
    add("EDITING_TITLE", "Velmora Voyage - editing")
    add("EDITING_SAVED", "Changes saved.")
    add("EDIT_PROFILE", "Edit profile")
    add("EDIT_BIOGRAPHY", "Edit biography")
    add("EDIT_PHOTO", "Change photo")
    add("EDIT_PASSWORD", "Change password")
    add("DELETE_ACCOUNT", "Delete account")
    add("DELETE_CONFIRM", "Are you sure? This cannot be undone.")
    add("DELETE_PHOTO", "Delete photo")
    add("DELETE_MESSAGE", "Delete message")
    add("CRITICAL_ERROR", "Critical error. Reload the page.")
    add("CRITICAL_NEEDS", "Your character is exhausted! Eat, drink and rest.")
    add("OPEN_MAP", "Open the deck plan →")
    add("OPEN_CHAT", "Open chat")
    add("OPEN_PROFILE", "Open profile")
    add("OPEN_INVENTORY", "Open inventory")
    add("OPEN_CABIN", "Open cabin")
    add("OPEN_LIFEBOATS", "Open the list of lifeboats")
    add("SLOT_EMPTY", "Empty slot")
    add("SLOT_TAKEN", "Slot taken")
    add("SLOT_RESERVED", "Slot reserved")
    add("DOWNLOAD_HISTORY", "Download the chat history")
    add("DOWNLOAD_PHOTOS", "Download photos")
    add("DOWNLOAD_STARTED", "Download started...")
    add("POKER_TITLE", "Velmora Voyage - poker")
    add("POKER_BET", "Bet £5")
    add("POKER_FOLD", "Fold")
    add("POKER_CALL", "Call")
    add("POKER_WINNER", "The pot goes to <span class=\"poker_winner\">the best hand</span>!")
    add("LIFEBOAT", "Lifeboat")
    add("LIFEBOAT_BOARD", "Board the lifeboat")
    add("LIFEBOAT_FULL", "The lifeboat is full.")
    add("LIFEBOAT_SEATS", "Free seats in the boat: <span class=\"seats\">0</span>")
    add("LIFEBOAT_LOWERED", "The lifeboat has been lowered.")
    add("AFTERMATH_TITLE", "Velmora Voyage - aftermath")
    add("AFTERMATH_TEXT", _aftermath(AFTERMATH_SIZE))
    add("ARCHIVES_TITLE", "Velmora Voyage - archives")
    add("ARCHIVES_INFO", "Photos and letters of past voyages are kept in the "
        "<a href=\"/archives\">archives</a>.")
    add("HISTORY_TITLE", "Velmora Voyage - history")
    add("HISTORY_HEADER", "Chat history")
    add("HISTORY_LOCATION", "In location:")
    add("HISTORY_PLAYER", "From player:")
    add("HISTORY_NOVEMBER", "of Nov.")
    add("HISTORY_DAY", "Day")
    add("HISTORY_ALL", "All")
    add("HISTORY_EMPTY", "No messages.")
    add("ADMIN_TITLE", "Velmora Voyage - administration")
    add("ADMIN_PANEL", "Administration panel")
    add("ADMIN_PLAYERS", "Players")
    add("ADMIN_BAN", "Ban")
    add("ADMIN_UNBAN", "Unban")
    add("ADMIN_KICK", "Kick from the location")
    add("ADMIN_EVENTS", "Events")
    add("ADMIN_SAVE", "Save")
    add("ADMIN_SAVED", "Saved.")
    add("ADMIN_RESET_TIME", "Reset the game clock")
    add("ADMIN_BROADCAST", "Message to all locations")
    add("NEEDS", "Needs")
    add("NEEDS_HUNGRY", "Hunger")
    add("NEEDS_THIRST", "Thirst")
    add("NEEDS_INTOXICATION", "Intoxication")
    add("NEEDS_PURITY", "Cleanliness")
    add("NEEDS_DEFECATE", "Washroom")
    add("NEEDS_ENERGY", "Energy")
    add("STATUS_0", "died")
    add("STATUS_1", "survived")

    reg = [
        ("TITLE", "Velmora Voyage - registration"), ("HEADER", "Registration for the voyage"),
        ("LOGIN", "Login"), ("PASSWORD", "Password"), ("PASSWORD_REPEAT", "Repeat the password"),
        ("EMAIL", "E-mail"), ("NAME", "Character name"), ("SURNAME", "Character surname"),
        ("AGE", "Age"), ("GENDER", "Gender"), ("MALE", "Male"), ("FEMALE", "Female"),
        ("CABIN", "Cabin"), ("CABIN_TYPE", "Cabin type"),
        ("CABIN_NAME", "${cabin.name} (${cabin.occupied_seat}/${cabin.total_seat})"),
        ("CABIN_NAME_FULLY_OCCUPIED", "${cabin.name} - Occupied"),
        ("CABIN_SELECTED", "${cabin.name} <span class=\"${class_name}\">selected</span>"),
        ("CABIN_EMPTY", "No cabin selected"), ("CHOOSE_CABIN", "Choose a cabin"),
        ("ROLE", "Role on board"), ("PHOTO", "Character photo"),
        ("PHOTO_HINT", "JPG or PNG, at most 2 MB"),
        ("BIOGRAPHY_HINT", "A few lines are enough.<br>Where was your character born?<br>"
         "Why did they join the ship?<br>What do they fear?"),
        ("SUBMIT", "Register"), ("SUCCESS", "Registration complete. Welcome aboard!"),
        ("ERROR", "Registration failed. Please check the form."),
        ("ACCESS_ERROR", "Registration for ${currentYear} is closed. Follow the "
         "<a href=\"/news\">news</a> for the next voyage."),
        ("CLOSED", "Registration is closed."), ("OPEN", "Registration is open."),
        ("LOGIN_TAKEN", "This login is already taken."),
        ("EMAIL_TAKEN", "This e-mail is already registered."),
        ("PASSWORD_SHORT", "The password must be at least 8 characters long."),
        ("PASSWORD_MISMATCH", "The passwords do not match."),
        ("NAME_INVALID", "The name may contain letters and spaces only."),
        ("AGE_INVALID", "Age must be between 18 and 70."),
        ("FIELDS_REQUIRED", "Please fill in all fields."),
        ("RULES_AGREE", "I have read and accept the rules"),
        ("RULES_REQUIRED", "You must accept the rules."),
        ("CAPTCHA", "Enter the code from the picture"), ("CAPTCHA_WRONG", "Wrong code."),
        ("STEP_1", "Step 1: account"), ("STEP_2", "Step 2: character"),
        ("STEP_3", "Step 3: cabin"), ("NEXT", "Next →"), ("PREV", "← Back"),
        ("SEATS_LEFT", "Seats left:"), ("WAIT", "Please wait..."),
        ("CONFIRM", "Check your e-mail to confirm the registration."),
    ]
    for k, v in reg:
        add("REGISTRATION_" + k, v)

    add("RULES_TITLE", "Velmora Voyage - rules")
    add("RULES_HEADER", "Rules of the game")
    add("RULES_VELMORA", "The Velmora is a hospital ship of 1916. Read the "
        "<a href=\"/rules\">rules</a> before you board.")
    add("RULES_READ", "I have read the rules")
    add("RULES_ACCEPT", "Accept")
    add("RULES_CHAT", "In the chat, write as your character. Actions start with “/me”.")
    add("RULES_UPDATED", "The rules were updated. Please read them again.")
    for i, (title, paragraphs) in enumerate(RULES_ARTICLES):
        paragraphs = list(paragraphs)
        for j, extra in enumerate(ELABORATIONS.get(i, []) + MORE_ELABORATIONS.get(i, [])):
            if extra:
                paragraphs[j % len(paragraphs)] += " " + extra
        if i == 0:
            paragraphs.append("Words used on board, for those who are new to ships: " + " ".join(GLOSSARY))
        add(f"RULES_{i + 1}", _rules_article(title, paragraphs, 4626 if i == 0 else None))

    add("LOCATION_PLAYERS", "Players here:")
    add("LOCATION_NO_PLAYERS", "Nobody is here.")
    add("LOCATION_MOVE_DISABLED", "You cannot go there now.")
    add("LOCATION_UNDERWATER", "This location is under water.")
    for n in sorted(LOCATION_LABELS):
        add(f"LOCATION_{n}", LOCATION_LABELS[n])
    for n in range(1, 114):
        add(f"CABIN_{n}", CABIN_LABELS[n])
    add("CABIN_TYPE_1", "RAMC member")
    add("CABIN_TYPE_2", "Crew member")
    add("CABIN_TYPE_3", "Medical worker")
    for i, place in enumerate(VOYAGE_LOCATIONS):
        add(f"VOYAGE_LOCATION_{i + 1}", place)
    for n in sorted(FOOD):
        add(f"FOOD_{n}", FOOD[n])
    for i, w in enumerate(_weather(rng)):
        add(f"WEATHER_{i + 1}", w)
    add("EVENT_NAME_PLACEHOLDER", "Name of the event")
    add("EVENT_DESCRIPTION_PLACEHOLDER", "Description of the event")
    events = _events(rng)
    # Two zero-width spaces, as pasted from a word processor into the admin panel.
    events[len(events) - 3] = events[len(events) - 3].replace("Heaven.", "Heaven.\u200b\u200b")
    events[100] = "“" + events[100][:-1] + "”."
    for i, e in enumerate(events):
        add(f"EVENT_{i + 1}", e)
    return t


def encode(table):
    keys = [k for k, _ in table]
    assert len(keys) == len(set(keys)) == 755, len(keys)
    lines = []
    for k, v in table:
        assert "\\" not in v and "\n" not in v and v
        lines.append('    "%s": "%s"' % (k, v.replace('"', '\\"')))
    return ("\n{\n" + ",\n".join(lines) + "\n}").encode("utf-8")
