// The page: the emulated PC's screen, the adapter choice and the station form,
// and one mode of the program to run. Scripts see the run through window.korvalinde.

import { BrowserHost } from './host.js';
import { fieldsFromFile, loadStation, saveStation, stationFileBytes, stationText } from './station.js';

const STATION_FILE_NAME = 'STATION.DAT';
// The emulated PC's disk: a folder of the module's in-memory file system.
const DISK_DIRECTORY = '/disk';

// The test interface: state is "running", "waiting" (at a key read) or "ended".
const status = { state: 'running', exitStatus: null, tones: [] };
window.korvalinde = status;

const canvas = document.getElementById('screen');
const host = new BrowserHost(canvas, status);

// Each mode of the page prepares the emulated PC's disk and runs one program entry
// on it, resolving with the exit status.
const MODES = {
  map: {
    prepareDisk(fs) {
      const file = `${DISK_DIRECTORY}/${STATION_FILE_NAME}`;
      removeFile(fs, file);
      const bytes = stationFileBytes(loadStation(localStorage));
      if (bytes) fs.writeFile(file, bytes);
    },
    run(module, adapter) {
      return module.ccall('korvalinde_run', 'number', ['string', 'string'], [adapter, DISK_DIRECTORY],
        { async: true });
    },
  },
};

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

// --- adapter ---

function adapterNames(module) {
  return module.UTF8ToString(module._korvalinde_adapter_names()).split(' ');
}

function chosenAdapter(names) {
  const asked = new URLSearchParams(location.search).get('adapter');
  return names.includes(asked) ? asked : 'vga';
}

function setUpAdapterChoice(names, adapter) {
  const select = document.getElementById('adapter');
  for (const name of names) select.add(new Option(name.toUpperCase(), name, false, name === adapter));
  // The adapter is the emulated PC's hardware: a new choice starts a new page.
  select.addEventListener('change', () => {
    const params = new URLSearchParams(location.search);
    params.set('adapter', select.value);
    location.search = params.toString();
  });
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

// A new station is read by the program when it starts: saving starts a new page.
function useStation(station) {
  saveStation(localStorage, station);
  location.reload();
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
    showStationMessage(`Using the file ${station.name} as it is.`);
  } else {
    showStationMessage(`No ${STATION_FILE_NAME} on the disk: the program reports it.`);
  }

  form.addEventListener('submit', (event) => {
    event.preventDefault();
    const fields = formFields(form);
    try {
      stationText(fields);
    } catch (error) {
      showStationMessage(error.message, true);
      return;
    }
    useStation({ kind: 'form', fields });
  });
  document.getElementById('station-file').addEventListener('change', (event) => {
    useStationFile(event.target.files[0]);
  });
  document.getElementById('station-forget').addEventListener('click', () => useStation({ kind: 'none' }));

  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    useStationFile(event.dataTransfer.files[0]);
  });
}

// --- running ---

async function run(module, mode, adapter) {
  const restart = document.getElementById('restart');
  restart.hidden = true;
  host.reset();
  status.exitStatus = null;
  status.tones.length = 0;
  status.state = 'running';
  showStatus('');
  mode.prepareDisk(module.FS);
  canvas.focus();
  const exitStatus = await mode.run(module, adapter);
  status.exitStatus = exitStatus;
  status.state = 'ended';
  showStatus(`The program ended with exit status ${exitStatus}.`);
  restart.hidden = false;
  restart.focus();
}

async function start() {
  setUpStationForm();
  document.getElementById('fullscreen').addEventListener('click', () => host.toggleFullScreen());
  canvas.addEventListener('pointerdown', () => canvas.focus());

  const module = await createKorvalinde({ korvalindeHost: host });
  module.FS.mkdir(DISK_DIRECTORY);
  const names = adapterNames(module);
  const adapter = chosenAdapter(names);
  setUpAdapterChoice(names, adapter);
  const mode = MODES.map;
  document.getElementById('restart').addEventListener('click', () => run(module, mode, adapter));
  await run(module, mode, adapter);
}

start().catch((error) => {
  showStatus(`The emulated PC stopped: ${error.message || error}`);
  console.error(error);
});
