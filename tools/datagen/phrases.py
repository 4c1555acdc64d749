"""Phrase banks of the chat: what the characters say ("say") and do ("act",
a verb phrase in the third person, written after "/me" or after a pronoun).

{name} stands for the character spoken to."""


def _lines(block):
    return [line.strip() for line in block.strip().splitlines() if line.strip()]


EN = {}
RU = {}

EN["general"] = {"say": _lines("""
Good morning, {name}!
Evening, {name}.
How are you holding up?
I'm fine, thank you. A bit tired, that's all.
Has anyone seen the chief steward?
Where is everyone going?
It's quieter than I expected.
I could do with a cup of tea.
Right, back to work.
Don't worry, it'll be all right.
I've been on my feet since six.
Do you know what time it is?
Thank you, that's very kind.
Not now, {name}, I'm on duty.
Can you give me a hand with this?
I'll see you at dinner.
Have you written home yet?
My mother would never believe I'm on a ship like this.
That's the third time today.
We're short of hands again.
Listen, {name}, I need to ask you something.
I'm sorry, I didn't hear you.
Did you sleep at all last night?
The food is better than in France, I'll give them that.
Let's go up on deck for a minute.
I can't find my cap anywhere.
You look pale. Are you all right?
It's getting late.
Who's on the night shift?
I'll be back in ten minutes.
Good night, everyone.
Morning, all.
Yes, of course.
No, not yet.
Aye.
Right you are.
Very well.
Is that so?
Well, I never.
Quite right.
Never mind.
Excuse me, may I pass?
Pardon me.
Thank you, {name}.
See you later.
Wait for me!
Come along, we'll be late.
There's a letter for you in the mail room.
The captain was asking about you.
Did you hear the bell?
I've heard we'll reach port sooner than planned.
What's the news?
Nobody tells us anything down here.
I wish I'd brought a warmer coat.
It's not my first voyage, but it feels like it.
We'll manage somehow.
Hold on, I'm coming.
What are you doing here at this hour?
Keep your voice down, people are sleeping.
Honestly, {name}, you never change.
That's the spirit.
I'm starving.
Could you pass the salt?
It's a long way from home.
"""), "act": _lines("""
nods.
smiles.
yawns and rubs the eyes.
stretches and looks around.
sits down on the nearest bench.
takes off the cap and wipes the forehead.
glances at the clock on the wall.
looks at {name} and nods.
shakes hands with {name}.
waves to {name}.
walks in and closes the door behind.
leans against the wall.
folds the arms and waits.
takes out a small notebook and writes something down.
checks the pocket watch.
laughs quietly.
sighs.
shrugs.
frowns.
listens without saying a word.
puts the kettle on.
pours two cups of tea and hands one to {name}.
straightens the uniform.
picks up a dropped glove and hands it back.
looks out of the porthole.
hurries along the corridor.
sits down and unlaces the boots.
opens the letter and reads it slowly.
folds the letter and puts it away.
coughs.
hums a tune under the breath.
leaves without a word.
turns round at the sound of footsteps.
holds the door open.
steps aside to let {name} pass.
rubs the hands together to warm them.
takes a deep breath.
sits in silence for a while.
closes the eyes for a moment.
goes out.
comes in.
salutes.
taps {name} on the shoulder.
lights a cigarette.
puts out the cigarette.
counts the coins in the palm.
winks at {name}.
raises an eyebrow.
shakes the head.
"""), "basic": _lines("""
nods.
sighs.
shrugs.
coughs.
frowns.
shivers.
laughs quietly.
takes a deep breath.
closes the eyes for a moment.
listens without saying a word.
looks at {name} and nods.
shakes the head.
sits in silence for a while.
"""), "reply": _lines("""
Yes.
No.
Thank you.
All right.
Of course.
Yes, sir!
Aye, aye.
Coming!
Just a moment.
I see.
Hm.
Really?
Good.
Fine.
Indeed.
Goodness.
Quite so.
Perhaps.
""")}

EN["bridge"] = {"say": _lines("""
Steady as she goes.
Course south by east, sir.
The glass is falling.
Log the noon position, please.
Wind is freshening from the north-west.
Keep a sharp lookout on the port bow.
Half a point to starboard.
Speed twenty-one knots, sir.
Relieve the lookout at eight bells.
Any signals from the escort?
The captain wants to be called if the weather changes.
Radio room reports nothing unusual.
Who has the next watch?
Visibility is good, about twelve miles.
Mark the time in the log.
We're ahead of schedule.
Stand by the engine telegraph.
That light is a fishing boat, nothing more.
Tell the chief engineer I want more steam.
No passengers on the bridge, please.
"""), "act": _lines("""
raises the binoculars and scans the horizon.
checks the compass and writes the heading in the log.
turns the wheel a few spokes to starboard.
rings the engine telegraph.
studies the chart under the lamp.
taps the barometer.
steps out onto the wing of the bridge.
takes the sun's altitude with the sextant.
speaks into the voice pipe.
signs the log and hands over the watch.
""")}

EN["engine"] = {"say": _lines("""
More coal on number three!
Keep the fires level, lads.
The pressure's dropping again.
Trimmers, bring more coal from the bunker!
It's like an oven down here.
Water, somebody get me water.
Watch the clinker, it's choking the grate.
Four hours to go before the watch ends.
The chief wants full steam by noon.
My back is killing me.
Stand clear of the door, she's hot!
Shut that ash door.
The bunker on the starboard side is nearly empty.
Sing something, it makes the time go faster.
Who left the shovel here?
I'll be black for a week after this watch.
Number two boiler is steaming well.
Check the water gauge.
Easy with the rake.
The engineer says the turbine is running sweet.
"""), "act": _lines("""
shovels coal into the furnace.
wipes the sweat from the face with a black rag.
rakes the fire and slams the furnace door.
checks the pressure gauge.
drinks from a tin mug and passes it on.
wheels a barrow of coal from the bunker.
leans on the shovel to catch the breath.
opens the furnace door and squints into the glare.
knocks the clinker off the grate.
climbs the ladder out of the stokehold.
""")}

EN["ward"] = {"say": _lines("""
Temperature is a hundred and two, Doctor.
Bed four needs a fresh dressing.
Keep him warm and give him water every hour.
The new patients are settled, Sister.
Has the doctor been round yet?
Please keep still, this will only take a moment.
He's asking for his mother again.
Fever's broken at last.
We need more clean linen in here.
Quiet, please, they're sleeping.
Write it on the chart, please.
Don't let him sit up yet.
The isolation ward needs two more masks.
Sister, could you look at this wound?
Morphine only on the doctor's orders.
He ate a little soup today. That's something.
Wash your hands before you touch the dressings.
You're doing very well, soldier.
Can you tell me where it hurts?
The orderlies will carry him to the operating room.
"""), "act": _lines("""
changes the dressing carefully.
takes the patient's pulse and writes it on the chart.
tucks the blanket around the patient.
holds a cup of water to the patient's lips.
rolls up the sleeves and washes the hands in the basin.
carries a tray of instruments to the operating table.
straightens the pillows on the bed.
sits beside the bed for a moment.
checks the temperature chart at the foot of the bed.
fetches clean linen from the cupboard.
""")}

EN["ramc"] = {"say": _lines("""
Parade at nine in the Barrack Room.
Who's got the duty roster?
I've been put on nights again.
The colonel wants the stretchers checked.
Any news from the front in the papers?
Fancy a game of draughts?
I'll lend you the book when I'm done.
Our company sailed on this ship last year.
Polish your boots, there's an inspection.
Somebody's been at my tobacco.
"""), "act": _lines("""
sets up the draughts board.
polishes the boots with great care.
reads yesterday's newspaper.
pins a notice on the board.
writes a letter home at the table.
deals the cards.
""")}

EN["crew"] = {"say": _lines("""
Mind your head on the pipes.
Scotland Road is busier than Piccadilly today.
Who's got a light?
The bosun's looking for you.
Bring the trolley this way.
Don't let the purser see you here.
Are you off watch now?
I'm going to sleep for a week.
Coal dust everywhere again.
Make way, hot soup coming through.
"""), "act": _lines("""
squeezes past a trolley in the narrow corridor.
pushes a heavy trolley along the corridor.
ducks under a low pipe.
sits on a crate and lights a pipe.
carries a sack over the shoulder.
""")}

EN["dining"] = {"say": _lines("""
Soup or fish, sir?
Table six is waiting for their tea.
The galley's sent up the wrong order again.
More bread for the RAMC table!
Breakfast is finished, I'm afraid.
I'll bring you a fresh pot.
Mind the plates, they're hot.
The chief steward wants the silver polished.
Would you like some more?
Dinner is served at seven.
We've run out of marmalade.
Take this tray to the officers, please.
The pudding is rather good tonight.
Clear the tables, quickly now.
"""), "act": _lines("""
sets the table with a clean cloth.
pours the tea.
carries a heavy tray through the swinging door.
clears away the plates.
polishes a glass and holds it up to the light.
serves the soup.
brushes crumbs from the tablecloth.
folds the napkins.
""")}

EN["social"] = {"say": _lines("""
Anyone for a game of cards?
I'll bet a shilling on it.
The band is playing tonight, I hear.
Have you read the new notice?
This chair is free, sit down.
I haven't been in here since we left England.
What a lovely room.
Will you play something for us?
Let's have a drink to good weather.
Not too much, you're on duty tomorrow.
The mail room closes at six.
I want to post this before Naples.
"""), "act": _lines("""
shuffles a deck of cards.
sits down at the piano and plays a few notes.
raises the glass.
turns the pages of a magazine.
settles into a deep armchair.
leans over the billiard table.
buys a stamp and sticks it on the envelope.
""")}

EN["deck"] = {"say": _lines("""
What a view!
The wind is fresh up here.
Look, dolphins off the port side!
Hold on to your hat.
I needed some fresh air.
The sea's calmer today.
You can see the coast over there.
It's freezing out here.
Let's walk to the stern and back.
The sunset is beautiful tonight.
Smoke on the horizon.
I love the smell of the sea.
"""), "act": _lines("""
leans on the rail and watches the waves.
pulls the coat tighter against the wind.
walks slowly along the promenade.
shades the eyes and looks at the horizon.
takes a deep breath of sea air.
sits down in a deck chair.
throws a crust to the gulls.
""")}

EN["passage"] = {"say": _lines("""
Which way to D deck?
I always get lost on these staircases.
Excuse me, is this the way to the wards?
Careful, the steps are slippery.
Wait, I dropped something.
Follow me, it's quicker this way.
These corridors all look the same.
Not the lift, it's for patients only.
"""), "act": _lines("""
runs down the stairs two at a time.
stops on the landing to catch the breath.
reads the sign on the wall.
holds on to the banister as the ship rolls.
walks past without looking up.
""")}

EN["cabin"] = {"say": _lines("""
Shut the porthole, it's cold.
Whose turn is it to fetch the hot water?
I can't sleep with all this noise.
Lights out, please.
My bunk is too short.
Is this your sock or mine?
Wake me at six, will you?
I'm going to write to my sister.
Who's snoring?
Budge up, there's room for two.
Someone left wet towels on my bunk again.
Home sweet home.
"""), "act": _lines("""
climbs into the bunk and pulls up the blanket.
hangs the coat on the hook by the door.
sits on the edge of the bunk.
turns down the lamp.
unpacks the trunk.
reads by the light of a small lamp.
rolls over and faces the wall.
knocks on the door.
""")}

EN["southampton"] = {"say": _lines("""
Is this the right berth for the Velmora?
Porter! This trunk, please.
The train was two hours late.
Look how big she is!
Have you got your papers ready?
I'll write as soon as we reach Naples.
Don't cry, Mother, I'll be back by spring.
Let's have one last proper lunch ashore.
Where do the medical staff go aboard?
The band is playing on the pier!
My luggage went to the wrong berth.
"""), "act": _lines("""
waves a handkerchief at the crowd.
drags a heavy trunk along the quay.
shows the papers to the officer at the gangway.
looks up at the four tall funnels.
buys a newspaper from a boy on the pier.
hugs the family goodbye.
""")}

EN["naples"] = {"say": _lines("""
Look at Vesuvius!
How much for the oranges?
This coffee is wonderful.
Let's see the cathedral before we go back.
I can't understand a word they say.
Mind your purse in the market.
We have to be back aboard by seven.
I've bought a cameo for my mother.
The streets are so narrow here.
The sun is so warm, and it's November!
"""), "act": _lines("""
haggles with a stall keeper over a basket of lemons.
sips the coffee at a small table.
lights a candle in the cathedral.
walks along the embankment looking at the boats.
buys a postcard of Vesuvius.
tastes a piece of pastry and smiles.
""")}

EN["emergency"] = {"say": _lines("""
What was that?
Everyone to the boat deck!
Put your lifebelt on, now!
Don't run, walk!
Is anyone still below?
The water's coming in forward!
Get the patients up first!
Where's my boat? Which number?
Help me with this stretcher!
Keep calm, keep together!
She's listing to starboard!
Don't go back for your things!
Lower away!
Stop, the propellers are still turning!
Women and patients first!
Has anyone seen Sister?
Hold on to the rail!
Hurry, there's no time!
"""), "act": _lines("""
grabs a lifebelt from the cabin and runs for the stairs.
helps a patient to the boat deck.
carries one end of a stretcher up the staircase.
pulls on the lifebelt with shaking hands.
holds the door open and shouts to the others.
stumbles as the deck tilts.
climbs into the lifeboat.
helps a nurse over the side into the boat.
runs along the corridor banging on every door.
stares at the water pouring down the stairs.
""")}

EN["lifeboat"] = {"say": _lines("""
Row, everyone, row!
Pull together now.
Is anyone hurt?
Keep away from the ship!
Bail out the water, quickly!
Share the blankets, please.
Can you see the other boats?
She's going down...
Pull that man out of the water!
I can't feel my hands.
Keep singing, it helps.
Stay calm, help is coming.
How many of us are there?
Somebody count heads.
Over there, a ship!
"""), "act": _lines("""
pulls hard on the oar.
bails out water with a tin.
wraps a blanket around a shivering nurse.
stares back at the sinking ship.
hauls a swimmer into the boat.
rubs the frozen hands together.
waves an oar at the approaching ship.
""")}

EN["heroic"] = {"say": _lines("""
Thank God.
Is there any tea?
Has anyone seen my friend?
They're counting the survivors.
I've never been so cold in my life.
Is there a list of names?
The doctor here needs help with the wounded.
We made it.
I keep thinking of those who didn't.
Where are they taking us?
Give him a blanket, he's shaking.
"""), "act": _lines("""
climbs the rope ladder onto the deck of the destroyer.
wraps a grey blanket around the shoulders.
drinks hot tea with both hands around the mug.
searches the faces of the survivors.
sits on a coil of rope and closes the eyes.
gives the coat to a shivering orderly.
""")}

EN["heaven"] = {"say": _lines("""
So this is it.
It's so quiet here.
I hope the others made it.
I didn't feel anything at the end.
Who else is here?
At least it isn't cold any more.
I never said goodbye.
We'll wait for them.
Look, more of us are coming.
It's strange to watch from here.
"""), "act": _lines("""
looks down at the sea where the ship went down.
sits in silence on a bench of clouds.
embraces an old friend.
smiles sadly.
watches the boats from far away.
""")}

EN["days"] = {
    12: _lines("""
Farewell, England.
We sail this evening, they say.
My first night aboard.
The gangways are up at last.
"""),
    13: _lines("""
The Bay of Biscay is living up to its name.
Half the orderlies are seasick.
Boat drill after breakfast, don't forget.
"""),
    14: _lines("""
Gibraltar tonight, I heard.
It's getting warmer every day.
We've passed Cape St. Vincent.
"""),
    15: _lines("""
The Mediterranean at last.
What a blue sea.
Two more days to Naples.
"""),
    16: _lines("""
Naples tomorrow!
I'm going ashore first thing.
The officers say we'll coal in Naples.
"""),
    17: _lines("""
Coal dust everywhere again.
Have you been ashore yet?
Shore leave ends at seven.
"""),
    18: _lines("""
Naples is behind us now.
The Strait of Messina at dawn, they said.
Back to the routine.
"""),
    19: _lines("""
Islands on both sides.
Two more days and we'll be there.
The weather is perfect.
"""),
    20: _lines("""
The Aegean is so calm.
Tomorrow morning we enter the Kea Channel.
Last quiet evening, I think.
"""),
    21: _lines("""
What a calm morning.
Breakfast first, then the wards.
"""),
}

EN["quote_frames"] = _lines("""
The sister said: {q}
As the captain says, {q}
The notice on the door reads: {q}
I told him: {q}
And then he says to me, {q}
My mother always used to say, {q}
The chief's orders were clear: {q}
""")

EN["neutral"] = _lines("""
ok
Ok
OK
+
+1
:)
))
)))
?
!
...
xD
Yes, sir!
Aye, aye!
Good night!
Thanks!
Hello everyone!
brb
afk
back
sorry
lol
Good morning!
""")

EN["admin"] = _lines("""
The ship's bell strikes eight times.
The gangways are open. Medical staff and crew may come aboard.
The Velmora leaves her berth. The tugs take her out into the Solent.
The sea is getting rougher. Please stay inside unless you are on duty.
Breakfast is served in the dining saloons.
Lunch is served.
Tea is served in the lounges.
Dinner is served. Medical staff on duty eat at the second sitting.
Lights out in the wards and the crew quarters.
Morning rounds begin in the wards.
The Velmora enters the port of Naples. Shore leave until seven in the evening.
Coaling begins. The promenades are closed.
Shore leave is over. Everyone back aboard, please.
The Velmora leaves Naples.
Boat drill. Everyone to their boat stations.
A steamer passes on the port side and dips her flag.
The ship rolls heavily. Loose objects slide across the floors.
The weather clears. The sun is out on the promenade.
A strong smell of coal smoke drifts over the stern.
An explosion shakes the ship. The lights flicker.
The ship lists to starboard. The order is given to abandon ship.
The lifeboats are being lowered.
The Velmora sinks beneath the waves.
A destroyer is approaching from the north.
Survivors are taken on board the DIZ Orodid.
Roll call on the DIZ Orodid.
Welcome to Heaven. Here you can talk to the others who did not survive.
The game will end at three o'clock. Thank you all for playing!
Please remember that out-of-character talk belongs in brackets.
The kitchens are closed for the night.
The wards are quiet. Only the night lamps are burning.
The sound of the engines changes as the ship slows down.
Seagulls circle around the funnels.
Rain drums on the deck above.
Night falls over the sea.
""")

EN["broadcast"] = ("Attention, everyone! From now until seven in the morning the ship runs on "
                   "night time: the corridors are dark, the wards are quiet and the game clock "
                   "keeps its normal pace. Please check your needs before you go to sleep. "
                   "Good night, Velmora!")

RU["general"] = {"say": _lines("""
Доброе утро, {name}!
Добрый вечер, {name}.
Как вы себя чувствуете?
Всё хорошо, спасибо. Просто немного устала. [f]
Кто-нибудь видел старшего стюарда?
Куда все идут?
Здесь тише, чем я думал. [m]
Я бы выпил чаю. [m]
Ладно, пора работать.
Не волнуйтесь, всё будет хорошо.
Я на ногах с шести утра.
Который час?
Спасибо, это очень любезно.
Не сейчас, {name}, я на дежурстве.
Помогите мне, пожалуйста.
Увидимся за ужином.
Вы уже написали домой?
Мама бы не поверила, что я на таком корабле.
У нас опять не хватает рук.
Послушайте, {name}, мне нужно у вас кое-что спросить.
Простите, я не расслышала. [f]
Вы спали этой ночью?
Пойдёмте на палубу на минутку.
Вы бледны. С вами всё в порядке?
Уже поздно.
Кто сегодня дежурит ночью?
Я вернусь через десять минут.
Спокойной ночи всем.
Всем доброе утро.
Да, конечно.
Нет, ещё нет.
Хорошо.
Правда?
Ну надо же.
Ничего страшного.
Простите, можно пройти?
Спасибо, {name}.
До встречи.
Подождите меня!
Идёмте, мы опоздаем.
Вам письмо в почтовом отделении.
Капитан о вас спрашивал.
Слышали колокол?
Какие новости?
Нам тут внизу ничего не говорят.
Жаль, что я не взяла тёплое пальто. [f]
Как-нибудь справимся.
Иду, иду.
Что вы здесь делаете в такой час?
Тише, люди спят.
Вот это дух!
Я ужасно голоден. [m]
Как далеко мы от дома.
"""), "act": _lines("""
кивает.
улыбается.
зевает и трёт глаза.
потягивается и оглядывается.
садится на ближайшую скамью.
снимает фуражку и вытирает лоб.
смотрит на часы на стене.
смотрит на {name} и кивает.
входит и закрывает за собой дверь.
прислоняется к стене.
скрещивает руки и ждёт.
достаёт маленький блокнот и что-то записывает.
проверяет карманные часы.
тихо смеётся.
вздыхает.
пожимает плечами.
хмурится.
молча слушает.
ставит чайник.
наливает две чашки чая.
поправляет форму.
смотрит в иллюминатор.
спешит по коридору.
садится и расшнуровывает ботинки.
вскрывает письмо и медленно читает.
складывает письмо и убирает его.
кашляет.
тихо напевает что-то себе под нос.
уходит, не сказав ни слова.
оборачивается на звук шагов.
придерживает дверь.
потирает руки, чтобы согреться.
глубоко вздыхает.
ненадолго закрывает глаза.
выходит.
заходит.
отдаёт честь.
закуривает.
качает головой.
"""), "basic": _lines("""
кивает.
вздыхает.
пожимает плечами.
кашляет.
хмурится.
дрожит от холода.
тихо смеётся.
глубоко вздыхает.
ненадолго закрывает глаза.
молча слушает.
качает головой.
"""), "reply": _lines("""
Да.
Нет.
Спасибо.
Хорошо.
Конечно.
Есть!
Так точно.
Иду!
Минутку.
Понятно.
Хм.
Правда?
Ладно.
Возможно.
""")}

RU["bridge"] = {"say": _lines("""
Так держать.
Курс зюйд-ост, сэр.
Барометр падает.
Запишите полуденное место в журнал.
Смотреть внимательно по левому борту.
Скорость двадцать один узел.
Сменить впередсмотрящего в восемь склянок.
Видимость хорошая, миль двенадцать.
Мы опережаем расписание.
Пассажирам на мостик нельзя.
"""), "act": _lines("""
поднимает бинокль и осматривает горизонт.
сверяется с компасом и записывает курс в журнал.
поворачивает штурвал на несколько спиц вправо.
изучает карту при свете лампы.
выходит на крыло мостика.
""")}

RU["engine"] = {"say": _lines("""
Ещё угля в третью топку!
Держите огонь ровно, ребята.
Давление опять падает.
Тут как в печке.
Воды, дайте кто-нибудь воды.
До конца вахты ещё четыре часа.
Спина просто отваливается.
Отойди от дверцы, горячо!
Угольная яма по правому борту почти пустая.
Я после этой вахты неделю чёрный буду. [m]
"""), "act": _lines("""
бросает уголь в топку.
вытирает пот с лица чёрной тряпкой.
шурует в топке и захлопывает дверцу.
проверяет манометр.
везёт тачку угля из ямы.
опирается на лопату, чтобы отдышаться.
""")}

RU["ward"] = {"say": _lines("""
Температура тридцать девять, доктор.
Четвёртой койке нужна свежая перевязка.
Держите его в тепле и давайте воду каждый час.
Новые пациенты устроены, сестра.
Доктор уже делал обход?
Потерпите, это займёт минуту.
Жар наконец спал.
Нам нужно ещё чистое бельё.
Тише, пожалуйста, они спят.
Запишите это в карту.
Сестра, посмотрите эту рану, пожалуйста.
Вы молодец, солдат.
"""), "act": _lines("""
осторожно меняет повязку.
считает пульс пациента и записывает в карту.
подтыкает одеяло пациенту.
подносит кружку воды к губам раненого.
моет руки в тазу.
поправляет подушки на койке.
приносит чистое бельё из шкафа.
""")}

RU["ramc"] = {"say": _lines("""
Построение в девять.
У кого график дежурств?
Меня опять поставили в ночь.
Есть новости с фронта в газетах?
Сыграем в шашки?
"""), "act": _lines("""
расставляет шашки на доске.
читает вчерашнюю газету.
пишет письмо домой за столом.
""")}

RU["crew"] = {"say": _lines("""
Осторожно, голову о трубы.
Тут как на Невском в полдень.
Есть огонёк?
Боцман тебя ищет.
Я сменился, пойду посплю.
Посторонись, горячий суп!
"""), "act": _lines("""
протискивается мимо тележки в узком коридоре.
садится на ящик и закуривает трубку.
несёт мешок на плече.
""")}

RU["dining"] = {"say": _lines("""
Суп или рыбу?
Шестой столик ждёт чай.
Камбуз опять прислал не тот заказ.
Завтрак уже закончился, к сожалению.
Сейчас принесу свежий чайник.
Осторожно, тарелки горячие.
Хотите добавки?
Ужин в семь.
"""), "act": _lines("""
накрывает стол чистой скатертью.
разливает чай.
несёт тяжёлый поднос.
убирает тарелки.
подаёт суп.
""")}

RU["social"] = {"say": _lines("""
Кто сыграет в карты?
Сегодня вечером играет оркестр.
Садитесь, это кресло свободно.
Какая красивая комната.
Сыграете нам что-нибудь?
Выпьем за хорошую погоду.
Мне нужно отправить письмо до Неаполя.
"""), "act": _lines("""
тасует колоду карт.
садится за пианино и берёт несколько нот.
поднимает бокал.
листает журнал.
устраивается в глубоком кресле.
""")}

RU["deck"] = {"say": _lines("""
Какой вид!
Здесь наверху свежий ветер.
Смотрите, дельфины по левому борту!
Мне нужно было подышать воздухом.
Море сегодня спокойнее.
Там видно берег.
Какой красивый закат.
Дым на горизонте.
"""), "act": _lines("""
облокачивается на поручни и смотрит на волны.
плотнее запахивает пальто от ветра.
медленно идёт по прогулочной палубе.
глубоко вдыхает морской воздух.
садится в шезлонг.
""")}

RU["passage"] = {"say": _lines("""
Как пройти на палубу D?
Я вечно теряюсь на этих лестницах.
Простите, это дорога в палаты?
Осторожно, ступеньки скользкие.
Идите за мной, так быстрее.
"""), "act": _lines("""
сбегает по лестнице через ступеньку.
останавливается на площадке отдышаться.
держится за перила, когда корабль качает.
""")}

RU["cabin"] = {"say": _lines("""
Закройте иллюминатор, холодно.
Чья очередь идти за горячей водой?
Не могу уснуть от этого шума.
Гасим свет.
Разбудите меня в шесть, хорошо?
Кто храпит?
Дом, милый дом.
"""), "act": _lines("""
забирается на койку и натягивает одеяло.
вешает пальто на крючок у двери.
садится на край койки.
прикручивает фитиль лампы.
распаковывает чемодан.
стучит в дверь.
""")}

RU["southampton"] = {"say": _lines("""
Это причал «Вельморы»?
Носильщик! Этот сундук, пожалуйста.
Поезд опоздал на два часа.
Смотрите, какой он огромный!
Напишу, как только доберёмся до Неаполя.
Где поднимается на борт медицинский персонал?
"""), "act": _lines("""
машет платком толпе.
тащит тяжёлый сундук по причалу.
показывает документы офицеру у трапа.
""")}

RU["naples"] = {"say": _lines("""
Смотрите, Везувий!
Сколько стоят апельсины?
Какой чудесный кофе.
Давайте зайдём в собор, пока не вернулись.
Я ни слова не понимаю.
Вернуться на борт надо к семи.
Солнце такое тёплое, а ведь ноябрь!
"""), "act": _lines("""
торгуется с лавочником из-за корзины лимонов.
пьёт кофе за маленьким столиком.
ставит свечу в соборе.
покупает открытку с Везувием.
""")}

RU["emergency"] = {"say": _lines("""
Что это было?
Все на шлюпочную палубу!
Наденьте спасательный жилет, быстро!
Не бегите!
Кто-нибудь ещё остался внизу?
Вода идёт в носу!
Сначала пациентов!
Где моя шлюпка? Какой номер?
Помогите с носилками!
Мы кренимся на правый борт!
Не возвращайтесь за вещами!
Стойте, винты ещё крутятся!
Держитесь за поручни!
Быстрее, времени нет!
"""), "act": _lines("""
хватает спасательный жилет и бежит к лестнице.
помогает пациенту подняться на шлюпочную палубу.
несёт носилки вверх по лестнице.
дрожащими руками надевает жилет.
спотыкается, когда палуба кренится.
забирается в шлюпку.
бежит по коридору и стучит в каждую дверь.
""")}

RU["lifeboat"] = {"say": _lines("""
Гребите, все гребите!
Дружно, раз-два!
Кто-нибудь ранен?
Держитесь подальше от корабля!
Вычерпывайте воду, быстрее!
Видите другие шлюпки?
Он тонет...
Вытащите его из воды!
Рук не чувствую.
Помощь идёт, держитесь.
Смотрите, корабль!
"""), "act": _lines("""
налегает на весло.
вычерпывает воду жестянкой.
укрывает одеялом дрожащую сестру.
смотрит на тонущий корабль.
втаскивает пловца в шлюпку.
""")}

RU["heroic"] = {"say": _lines("""
Слава богу.
Есть чай?
Кто-нибудь видел мою подругу?
Считают выживших.
Я никогда так не мёрзла. [f]
Мы выбрались.
Дайте ему одеяло, он дрожит.
"""), "act": _lines("""
поднимается по верёвочному трапу на палубу эсминца.
кутается в серое одеяло.
пьёт горячий чай, обхватив кружку руками.
вглядывается в лица выживших.
""")}

RU["heaven"] = {"say": _lines("""
Вот и всё.
Здесь так тихо.
Надеюсь, остальные спаслись.
Кто ещё здесь?
По крайней мере, здесь не холодно.
Я даже не попрощался. [m]
Мы их подождём.
"""), "act": _lines("""
смотрит вниз, на море, где затонул корабль.
молча сидит на облаке.
грустно улыбается.
""")}

RU["days"] = {
    12: _lines("""
Прощай, Англия.
Говорят, отплываем вечером.
"""),
    13: _lines("""
Бискайский залив показывает характер.
Половина санитаров мучается морской болезнью.
"""),
    14: _lines("""
Говорят, ночью пройдём Гибралтар.
С каждым днём всё теплее.
"""),
    15: _lines("""
Наконец-то Средиземное море.
Какое синее море.
"""),
    16: _lines("""
Завтра Неаполь!
Говорят, в Неаполе будем грузить уголь.
"""),
    17: _lines("""
Опять везде угольная пыль.
Вы уже были на берегу?
"""),
    18: _lines("""
Неаполь позади.
Снова обычная рутина.
"""),
    19: _lines("""
Острова с обеих сторон.
Погода просто чудесная.
"""),
    20: _lines("""
Эгейское море такое спокойное.
Завтра утром входим в пролив Кеа.
"""),
    21: _lines("""
Какое тихое утро.
Сначала завтрак, потом палаты.
"""),
}

RU["quote_frames"] = _lines("""
Сестра сказала: {q}
Как говорит капитан, {q}
На двери написано: {q}
Я ему сказал: {q} [m]
Моя мама всегда говорила: {q}
""")

PRONOUNS = {"en": {"m": "He", "f": "She"}, "ru": {"m": "Он", "f": "Она"}}
FALLBACK_NAME = {"en": "everyone", "ru": "друзья"}
AND = " and "
