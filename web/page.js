// The page: the emulated PC's screen, the adapter choice and the station form, and
// one mode: the program itself ("map"), or an ADIF log on the map ("log", the
// address's ?mode=log). Scripts see the run through window.korvalinde.

import { BrowserHost } from './host.js';
import { languageOf, ScreenNarrator } from './screen-text.js';
import {
  checkStationBytes, checkStationFields, fieldsFromFile, loadStation, locatorPositionFields, saveStation, stationFileBytes,
} from './station.js';

const STATION_FILE_NAME = 'STATION.DAT';
// The emulated PC's disk: a folder of the module's in-memory file system.
const DISK_DIRECTORY = '/disk';

// The test interface: state is "running", "waiting" (at a key read, or in the log
// mode for a log) or "ended"; the log mode adds log, what the last log gave:
// { name, note, error, count }, and logTable(), its whole table.
const status = { state: 'running', exitStatus: null, tones: [] };
window.korvalinde = status;

const canvas = document.getElementById('screen');
const host = new BrowserHost(canvas, status);

// The page's STATION.DAT, as saved in this browser, onto the emulated PC's disk.
function writeStationFile(fs) {
  const file = `${DISK_DIRECTORY}/${STATION_FILE_NAME}`;
  removeFile(fs, file);
  const bytes = stationFileBytes(loadStation(localStorage));
  if (bytes) fs.writeFile(file, bytes);
}

// Each mode starts once the station form is set up. `takeFile` is for a file
// dropped onto the page, `stationChanged` for a new station of the form's.
const MODES = {
  map: {
    async start() {
      document.getElementById('fullscreen').addEventListener('click', () => host.toggleFullScreen());
      canvas.addEventListener('pointerdown', () => canvas.focus());
      setUpTouchKeys();
      const module = await createKorvalinde({ korvalindeHost: host });
      module.FS.mkdir(DISK_DIRECTORY);
      const adapter = setUpAdapterChoice(adapterNames(module, module._korvalinde_adapter_names()));
      document.getElementById('restart').addEventListener('click', () => runProgram(module, adapter));
      await runProgram(module, adapter);
    },
    takeFile: useStationFile,
    // The program reads the station when it starts: a new one starts a new page.
    stationChanged: () => location.reload(),
  },

  log: {
    async start() {
      document.body.classList.add('log-mode');
      status.log = null;
      document.getElementById('log').hidden = false;
      document.getElementById('keys-line').hidden = true;
      // Nothing reads keys in this mode: the screen is a picture of the log's map.
      canvas.removeAttribute('tabindex');
      canvas.setAttribute('role', 'img');
      canvas.setAttribute('aria-label', 'The map of the log drawn by the emulated PC; the table lists its contacts');
      canvas.removeAttribute('aria-describedby');
      document.getElementById('fullscreen').addEventListener('click', () => host.toggleFullScreen());
      const worker = new Worker('log-worker.js', { type: 'module' });
      // The table's code is the log mode's alone: the map mode does not load it.
      const { LogTable } = await import('./log.js');
      const frame = document.getElementById('log-table-frame');
      let log = null;
      let shown = null;
      let lastId = 0;
      const table = new LogTable(document.getElementById('log-table'), frame, {
        wanted: (start, end) => worker.postMessage({ type: 'rows', id: lastId, start, end }),
        sort: (key, descending) => worker.postMessage({ type: 'sort', id: lastId, key, descending }),
      });
      const tablesAsked = new Map();
      // For tests: the whole table of the log shown, as korvalinde-log's JSON (null
      // for a log not shown), from the worker.
      status.logTable = () => new Promise((resolve) => {
        tablesAsked.set(lastId, resolve);
        worker.postMessage({ type: 'table', id: lastId });
      });
      const show = () => {
        if (!log) return;
        status.state = 'running';
        lastId += 1;
        const id = lastId;
        showLogMessage(`Reading ${log.name}…`);
        // Read anew each time and handed over whole: the page keeps no copy of a large log.
        log.file.arrayBuffer().then((bytes) => {
          if (id !== lastId) return;
          worker.postMessage({ type: 'show', id, adapter, map, name: log.name, bytes,
            station: stationFileBytes(loadStation(localStorage)) }, [bytes]);
        });
      };
      // The log is shown once its first rows are drawn.
      const shownWhole = () => {
        if (!shown || shown.done || (shown.count > 0 && !table.isComplete())) return;
        shown.done = true;
        const { name, note, error, count } = shown;
        status.log = { name, note, error, count };
        status.state = 'waiting';
      };
      const handlers = {
        frame: ({ width, height, rgba }) => host.present(rgba, width, height),
        progress: ({ id, records }) => {
          if (id === lastId && log) showLogMessage(`Reading ${log.name}: ${thousands(records)} records…`);
        },
        answer: ({ id, name, note, error, count, onMap, rows }) => {
          if (id !== lastId) return;
          shown = { name, note, error, count, done: false };
          document.getElementById('log-sort').textContent = '';
          frame.hidden = count === 0;
          table.start(count, rows);
          if (error) {
            showLogMessage(error, true);
          } else {
            showLogMessage(`${name}: ${thousands(onMap)} of ${thousands(count)} contacts on the map.` +
              (note ? ` ${note}.` : ''));
          }
          shownWhole();
        },
        rows: ({ id, start, rows }) => {
          if (id !== lastId) return;
          table.takeRows(start, rows);
          shownWhole();
        },
        sorted: ({ id, key, descending }) => {
          if (id !== lastId) return;
          table.sorted(key, descending);
          // For a screen reader, which is not told that a heading's sort mark changed.
          const heading = frame.querySelector(`th[data-key="${key}"]`).textContent;
          document.getElementById('log-sort').textContent = `Sorted by ${heading}, ${descending ? 'descending' : 'ascending'}.`;
        },
        table: ({ id, table: whole }) => {
          tablesAsked.get(id)?.(whole);
          tablesAsked.delete(id);
        },
      };
      worker.onerror = (event) => showLogMessage(`The log program stopped: ${event.message}`, true);
      const names = await new Promise((resolve) => {
        worker.onmessage = ({ data }) => {
          if (data.type === 'ready') resolve(data.names);
          else handlers[data.type](data);
        };
      });
      const adapter = setUpAdapterChoice(names);
      const map = setUpLogMapChoice();
      this.takeFile = async (file) => {
        if (!file) return;
        if (file.name.toUpperCase() === STATION_FILE_NAME) {
          await useStationFile(file);
          return;
        }
        performance.mark('korvalinde-log-chosen');
        log = { name: file.name, file };
        show();
      };
      this.stationChanged = show;
      setUpFileButton('log-choose', 'log-file', (file) => this.takeFile(file));
      status.state = 'waiting';
    },
    takeFile: async () => {},
    stationChanged: () => {},
  },
};

const modeName = new URLSearchParams(location.search).get('mode') === 'log' ? 'log' : 'map';
const mode = MODES[modeName];

// 12345 as "12,345", without the locale machinery a first use of toLocaleString loads.
function thousands(number) {
  return String(number).replace(/\B(?=(\d{3})+$)/g, ',');
}

function showLogMessage(text, isError = false) {
  const message = document.getElementById('log-message');
  message.textContent = text;
  message.classList.toggle('error', isError);
}

function removeFile(fs, name) {
  try {
    fs.unlink(name);
  } catch (error) {
    // Nothing there to remove.
  }
}

function showStatus(text) {
  document.getElementById('status').textContent = text;
}

// --- mode and adapter ---

function adapterNames(module, namesAddress) {
  return module.UTF8ToString(namesAddress).split(' ');
}

// What each adapter is on the old PC, where its name alone does not say it.
const ADAPTER_LABELS = {
  none: 'NONE: a PC without graphics adapter',
};

// The choices take effect with the Apply button, as a new page with them in the
// address: a choice alone never reloads the page under the user's hands.
function setUpMachineForm() {
  const form = document.getElementById('machine-form');
  document.getElementById('mode').value = modeName;
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    const params = new URLSearchParams(location.search);
    for (const name of ['mode', 'adapter', 'map']) params.set(name, form.elements[name].value);
    location.search = params.toString();
  });
  // A letter typed into a select would pick an option by its first letter: keys
  // meant for the program never change a choice. The arrow keys still choose.
  for (const select of form.querySelectorAll('select')) {
    select.addEventListener('keydown', (event) => {
      if ([...event.key].length === 1 && !event.ctrlKey && !event.metaKey && !event.altKey) event.preventDefault();
    });
  }
}

// The log's map the address asks for: the world's azimuthal map, else the program's.
function setUpLogMapChoice() {
  const map = new URLSearchParams(location.search).get('map') === 'azimuthal' ? 'azimuthal' : 'europe';
  document.getElementById('log-map').value = map;
  document.getElementById('log-map-choice').hidden = false;
  return map;
}

// The adapter the address asks for when it is one of `names`, else VGA.
function setUpAdapterChoice(names) {
  const asked = new URLSearchParams(location.search).get('adapter');
  const adapter = names.includes(asked) ? asked : 'vga';
  const select = document.getElementById('adapter');
  for (const name of names) {
    select.add(new Option(ADAPTER_LABELS[name] ?? name.toUpperCase(), name, false, name === adapter));
  }
  return adapter;
}

// A button that opens the file chooser of a hidden file input: a control of its own
// in the tab order, where a label around the input is none.
function setUpFileButton(buttonId, inputId, takeFile) {
  const input = document.getElementById(inputId);
  document.getElementById(buttonId).addEventListener('click', () => input.click());
  input.addEventListener('change', () => {
    takeFile(input.files[0]);
    input.value = '';
  });
}

// The key line and the buttons: keys for the program where there is no keyboard,
// the line bringing up a touch screen's own.
function setUpTouchKeys() {
  const input = document.getElementById('key-input');
  const takeTyped = () => {
    for (const character of input.value) host.pushKey(character);
    input.value = '';
  };
  input.addEventListener('input', (event) => {
    if (!event.isComposing) takeTyped();
  });
  input.addEventListener('compositionend', takeTyped);
  input.addEventListener('keydown', (event) => {
    // Characters arrive as input, whatever keyboard typed them; named keys here.
    const named = [...event.key].length > 1 && event.key !== 'Tab';
    const isBreak = event.ctrlKey && !event.altKey && event.key.toLowerCase() === 'c';
    if (!event.isComposing && (named || isBreak)) host.takeKeyDown(event);
  });
  for (const button of document.querySelectorAll('#key-buttons button')) {
    // A tap leaves the focus where it was, so the soft keyboard stays up.
    button.addEventListener('mousedown', (event) => event.preventDefault());
    // A phone's keyboard holds a word back until it is done with it: what the line
    // holds was typed before the button.
    button.addEventListener('click', () => {
      takeTyped();
      host.pushKey(button.dataset.key);
    });
  }
}

// --- station form ---

function formFields(form) {
  const value = (name) => form.elements[name].value;
  return {
    call: value('call'),
    place: value('place'),
    locator: value('locator'),
    latitude: value('latitude'),
    longitude: value('longitude'),
    eastWest: value('east-west'),
  };
}

function fillForm(form, fields) {
  form.elements.call.value = fields.call;
  form.elements.place.value = fields.place;
  form.elements.locator.value = fields.locator;
  form.elements.latitude.value = fields.latitude;
  form.elements.longitude.value = fields.longitude;
  form.elements['east-west'].value = fields.eastWest;
}

function showStationMessage(text, isError = false) {
  const message = document.getElementById('station-message');
  message.textContent = text;
  message.classList.toggle('error', isError);
}

function useStation(station) {
  try {
    saveStation(localStorage, station);
  } catch (error) {
    // The station in use stays as it was: a file the next visit would not find is not used.
    const why = error.name === 'QuotaExceededError'
      ? 'its first six lines, all the program reads, are more than this browser keeps for the page'
      : `this browser keeps nothing for the page (${error.message})`;
    showStationMessage(`${station.name ?? 'The station'} is not used: ${why}.`, true);
    return;
  }
  mode.stationChanged();
}

async function useStationFile(file) {
  if (!file) return;
  useStation({ kind: 'file', name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) });
}

function setUpStationForm() {
  const form = document.getElementById('station-form');
  const station = loadStation(localStorage);
  if (station.kind === 'form') {
    fillForm(form, station.fields);
  } else if (station.kind === 'file') {
    fillForm(form, fieldsFromFile(station.bytes));
    const check = checkStationBytes(station.bytes);
    showStationMessage(`Using the file ${station.name} as it is.` + (check.status === 0 ? ''
      : ` The program reads something else than it seems to mean: ${check.warnings.join('; ')}.`), check.status !== 0);
  } else {
    showStationMessage(`No ${STATION_FILE_NAME} on the disk: the program reports it.`);
  }

  // A warning stops the first Save; the same fields saved again start all the same.
  let warnedFor = null;
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    const fields = formFields(form);
    let check;
    try {
      check = checkStationFields(fields);
    } catch (error) {
      showStationMessage(error.message, true);
      return;
    }
    const asked = JSON.stringify(fields);
    if (check.status !== 0 && warnedFor !== asked) {
      warnedFor = asked;
      showStationMessage(`The program would read something else than you mean: ${check.warnings.join('; ')}. ` +
        'Save again to start all the same.', true);
      return;
    }
    useStation({ kind: 'form', fields });
  });
  document.getElementById('station-from-locator').addEventListener('click', () => {
    const position = locatorPositionFields(form.elements.locator.value);
    if (!position) {
      showStationMessage('The locator is no six-character locator such as JO52AH.', true);
      return;
    }
    form.elements.latitude.value = position.latitude;
    form.elements.longitude.value = position.longitude;
    form.elements['east-west'].value = position.eastWest;
    showStationMessage(`The centre of ${form.elements.locator.value.trim().toUpperCase()}'s subsquare.`);
  });
  setUpFileButton('station-choose', 'station-file', useStationFile);
  document.getElementById('station-forget').addEventListener('click', () => useStation({ kind: 'none' }));

  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    mode.takeFile(event.dataTransfer.files[0]);
  });
}

// --- running the program ---

// The live region says what came onto the screen since the program last waited.
let narrator = new ScreenNarrator();

function sayScreen(ending = null) {
  const fresh = narrator.next(host.screenText.lines(), ending);
  if (fresh.length === 0) return;
  document.getElementById('program-text').replaceChildren(...fresh.map((line) => {
    const paragraph = document.createElement('p');
    paragraph.textContent = line;
    const language = languageOf(line);
    if (language) paragraph.lang = language;
    return paragraph;
  }));
}

async function runProgram(module, adapter) {
  const restart = document.getElementById('restart');
  restart.hidden = true;
  host.reset();
  narrator = new ScreenNarrator();
  host.onWait = () => sayScreen();
  status.exitStatus = null;
  status.tones.length = 0;
  status.state = 'running';
  showStatus('');
  writeStationFile(module.FS);
  canvas.focus();
  const exitStatus = await module.ccall('korvalinde_run', 'number', ['string', 'string'], [adapter, DISK_DIRECTORY],
    { async: true });
  status.exitStatus = exitStatus;
  status.state = 'ended';
  const ending = `The program ended with exit status ${exitStatus}.`;
  showStatus(ending);
  sayScreen(ending);
  restart.hidden = false;
  restart.focus();
}

async function start() {
  setUpMachineForm();
  setUpStationForm();
  await mode.start();
}

// The site kept for use offline (sw.js); the page runs the same without it.
if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('sw.js').catch((error) => console.warn(`no offline copy: ${error.message}`));
}

start().catch((error) => {
  const text = `The emulated PC stopped: ${error.message || error}`;
  showStatus(text);
  document.getElementById('program-text').textContent = text;
  console.error(error);
});
